/*
 * Shows one soldier at a time and refills the same widgets whenever another is chosen. The
 * constructor builds the widgets and wires their handlers once; init() then reads the soldier at
 * _index from the list that soldiers() returns and writes every changing text, bar and badge. The
 * arrow handlers go through step(), which moves _index and calls init() again. A null _base
 * selects the dead instead of a base's soldiers, and then the armour, sack and craft widgets are
 * hidden and the name cannot be changed. _soldier is null until init() has found someone, so
 * handlers that use it check it first.
 */
#include "SoldierInfoState.h"
#include <algorithm>
#include "BaseBits.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Soldier.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleArmor.h"
#include "Rules/Ruleset.h"
#include "SackSoldierState.h"
#include "SoldierArmorState.h"
#include "Trade/SellState.h"
#include "Widgets/Bar.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"

namespace Orvane
{

namespace
{

const Uint8 BUTTON_COLOR = 246, TEXT_COLOR = 218, SECOND_COLOR = 208, LABEL_COLOR = 241, VALUE_COLOR = 208;
const size_t NAME_LIMIT = 20;
/// The message that the stores are over capacity.
const Uint8 MESSAGE_COLOR = 241;
const int MESSAGE_BLOCK = 0;

// What sets one statistic row apart from another. The pointer to member lets the constructor and
// init() handle the rows in a loop instead of naming each statistic.
struct RowLook
{
	const char *label;
	int UnitStats::*stat;
	Uint8 color, color2;
};

// The order must follow StatRow, because the enum value indexes both this table and _rows: MELEE
// is 7, and entry 7 reads UnitStats::melee. A row added to the enum without an entry here would
// get a null label.
const RowLook LOOKS[SoldierInfoState::STAT_ROWS] = {
	{"STR_TIME_UNITS", &UnitStats::tu, 48, 52},
	{"STR_STAMINA", &UnitStats::stamina, 144, 148},
	{"STR_HEALTH", &UnitStats::health, 32, 36},
	{"STR_BRAVERY", &UnitStats::bravery, 64, 68},
	{"STR_REACTIONS", &UnitStats::reactions, 16, 20},
	{"STR_FIRING_ACCURACY", &UnitStats::firing, 128, 132},
	{"STR_THROWING_ACCURACY", &UnitStats::throwing, 160, 164},
	{"STR_MELEE_ACCURACY", &UnitStats::melee, 64, 68},
	{"STR_STRENGTH", &UnitStats::strength, 80, 84},
	{"STR_PSIONIC_STRENGTH", &UnitStats::psiStrength, 176, 180},
	{"STR_PSIONIC_SKILL", &UnitStats::psiSkill, 176, 180},
};

/// The soldier's statistics with the armour's bonus added, all twelve.
UnitStats withArmor(const Soldier &soldier)
{
	// The bonus goes onto a copy, so the soldier's own statistics stay as they are. Sums are not
	// clamped here; showRow() deals with those below zero.
	UnitStats stats = soldier.getCurrentStats();
	if (const RuleArmor *armor = soldier.getArmor())
	{
		const UnitStats &bonus = armor->getStats();
		for (int UnitStats::*stat : {&UnitStats::tu, &UnitStats::stamina, &UnitStats::health, &UnitStats::bravery,
				 &UnitStats::reactions, &UnitStats::firing, &UnitStats::throwing, &UnitStats::strength,
				 &UnitStats::psiStrength, &UnitStats::psiSkill, &UnitStats::melee, &UnitStats::nightvision})
			stats.*stat += bonus.*stat;
	}
	return stats;
}

}

SoldierInfoState::SoldierInfoState(Base *base, size_t index) : State(true), _base(base), _index(index)
{
	if (_base == nullptr)
	{
		// The memorial's rows run from the newest death; the dead are kept oldest first.
		const size_t dead = soldiers()->size();
		// With 5 dead, row 0 becomes position 4, the newest, and row 4 becomes position 0. A row
		// past the end falls back to 0 instead of wrapping the unsigned subtraction; with no dead
		// at all, init() closes the screen.
		_index = index < dead ? dead - 1 - index : 0;
	}

	_bg = new Surface(320, 200, 0, 0);
	_rank = new Surface(26, 23, 4, 4);
	_btnOk = new TextButton(48, 14, 30, 33);
	_btnPrev = new TextButton(28, 14, 0, 33);
	_btnNext = new TextButton(28, 14, 80, 33);
	_btnArmor = new TextButton(110, 14, 130, 33);
	_edtSoldier = new TextEdit(this, 210, 16, 40, 9);
	_btnSack = new TextButton(60, 14, 260, 33);
	_txtRank = new Text(130, 9, 0, 48);
	_txtMissions = new Text(100, 9, 130, 48);
	_txtKills = new Text(100, 9, 230, 48);
	_txtCraft = new Text(130, 9, 0, 56);
	_txtRecovery = new Text(180, 9, 130, 56);
	_txtPsi = new Text(150, 9, 0, 66);
	for (int r = 0; r < STAT_ROWS; ++r)
	{
		// Rows are 11 pixels apart: row 0 is at 80 and row 10 at 190, so the last 9-pixel text
		// ends at 199, just inside the 200-pixel background.
		const int y = 80 + 11 * r;
		_rows[r].label = new Text(120, 9, 6, y);
		_rows[r].value = new Text(18, 9, 131, y);
		_rows[r].bar = new Bar(170, 7, 150, y);
	}

	setPalette("PAL_BASESCAPE");

	add(_bg);
	add(_rank);
	add(_btnOk);
	add(_btnPrev);
	add(_btnNext);
	add(_btnArmor);
	add(_edtSoldier);
	add(_btnSack);
	add(_txtRank);
	add(_txtMissions);
	add(_txtKills);
	add(_txtCraft);
	add(_txtRecovery);
	add(_txtPsi);
	for (Row &row : _rows)
	{
		add(row.label);
		add(row.value);
		add(row.bar);
	}
	centerAllSurfaces();

	const Language *language = game->getLanguage();

	// The picture is copied onto _bg once; init() does not touch it again. If the pack has none,
	// the screen still opens without it.
	if (Surface *picture = game->getResourcePack()->getSurface("BACK06.SCR"))
		picture->blit(_bg);

	_btnOk->setColor(BUTTON_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&SoldierInfoState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&SoldierInfoState::onOk), Options::keyCancel);

	_btnPrev->setColor(BUTTON_COLOR);
	_btnPrev->setText(L"<<");
	_btnNext->setColor(BUTTON_COLOR);
	_btnNext->setText(L">>");
	// The memorial lists the newest first: its row above is a later death.
	const auto towardsStart = _base != nullptr ? &SoldierInfoState::onPrevious : &SoldierInfoState::onNext;
	// Only the wiring is swapped; onPrevious() still lowers _index and onNext() still raises it.
	// With 5 dead and position 2 shown, which is memorial row 2, "<<" calls onNext() and reaches
	// position 3, which is row 1.
	const auto towardsEnd = _base != nullptr ? &SoldierInfoState::onNext : &SoldierInfoState::onPrevious;
	_btnPrev->setClickHandler(InputHandler(towardsStart), SDL_BUTTON_LEFT);
	_btnPrev->setKeyPressHandler(InputHandler(towardsStart), Options::keyBattlePrevUnit);
	_btnNext->setClickHandler(InputHandler(towardsEnd), SDL_BUTTON_LEFT);
	_btnNext->setKeyPressHandler(InputHandler(towardsEnd), Options::keyBattleNextUnit);

	_btnArmor->setColor(BUTTON_COLOR);
	_btnArmor->setClickHandler(InputHandler(&SoldierInfoState::onArmor), SDL_BUTTON_LEFT);

	_edtSoldier->setColor(TEXT_COLOR);
	_edtSoldier->setBig();
	_edtSoldier->setPressHandler(InputHandler(&SoldierInfoState::onNamePress), 0);
	_edtSoldier->onChange(InputHandler(&SoldierInfoState::onNameChange));

	_btnSack->setColor(BUTTON_COLOR);
	_btnSack->setText(language->lookup("STR_SACK"));
	_btnSack->setClickHandler(InputHandler(&SoldierInfoState::onSack), SDL_BUTTON_LEFT);

	for (Text *line : {_txtRank, _txtMissions, _txtKills, _txtCraft, _txtRecovery})
	{
		line->setColor(TEXT_COLOR);
		line->setSecondaryColor(SECOND_COLOR);
	}
	_txtPsi->setColor(LABEL_COLOR);
	_txtPsi->setText(language->lookup("STR_IN_PSIONIC_TRAINING"));

	for (int r = 0; r < STAT_ROWS; ++r)
	{
		// Labels and colours do not depend on the soldier, so they are set once here and init()
		// only has to supply the numbers.
		_rows[r].label->setColor(LABEL_COLOR);
		_rows[r].label->setText(language->lookup(LOOKS[r].label));
		_rows[r].value->setColor(VALUE_COLOR);
		_rows[r].bar->setColor(LOOKS[r].color);
		_rows[r].bar->setSecondaryColor(LOOKS[r].color2);
		_rows[r].bar->setScale(1.0);
		_rows[r].bar->setInvert(true);
	}
}

SoldierInfoState::~SoldierInfoState() = default;

// Returns the live list, not a copy, so a soldier removed elsewhere is gone at the next call.
// Without a campaign a shared empty vector stands in, which lets callers dereference the result
// without a null check; nothing may be added to it.
std::vector<Soldier *> *SoldierInfoState::soldiers() const
{
	if (_base != nullptr)
		return _base->getSoldiers();
	static std::vector<Soldier *> none;
	Campaign *campaign = game->getCampaign();
	return campaign != nullptr ? campaign->getDeadSoldiers() : &none;
}

// The text shows the sum with armour as it is, even below zero, while the bar gets values of at
// least 0. With 50 of the soldier's own, armour of -15 and 40 at first, the text is 35, the
// maximum 50, the value 35, and the second value min(40, 35) = 35, so it never passes the first.
void SoldierInfoState::showRow(StatRow row, int current, int withArmor, int initial)
{
	_rows[row].value->setText(std::to_wstring(withArmor));
	Bar *bar = _rows[row].bar;
	bar->setMax(current);
	bar->setValue(std::max(withArmor, 0));
	bar->setValue2(std::max(std::min(initial, withArmor), 0));
}

void SoldierInfoState::showRowWidgets(StatRow row, bool shown)
{
	_rows[row].label->setVisible(shown);
	_rows[row].value->setVisible(shown);
	_rows[row].bar->setVisible(shown);
}

void SoldierInfoState::init()
{
	State::init();
	std::vector<Soldier *> &list = *soldiers();
	// This must come before any use of list[_index]. Clearing _soldier makes the armour, sack and
	// name handlers do nothing from here on.
	if (list.empty())
	{
		// The last soldier was sacked.
		_soldier = nullptr;
		game->popState();
		return;
	}
	// The list may have shrunk since _index was set: position 7 with 7 soldiers left no longer
	// exists, and the view starts again at the first.
	if (_index >= list.size())
		_index = 0;
	_soldier = list[_index];
	const Soldier &soldier = *_soldier;
	const Language *language = game->getLanguage();
	Campaign *campaign = game->getCampaign();

	_edtSoldier->setBig();
	_edtSoldier->setText(soldier.getDisplayName(false, NAME_LIMIT));

	const UnitStats &current = soldier.getCurrentStats(), &initial = soldier.getInitialStats();
	const UnitStats armored = withArmor(soldier);

	_rank->draw();
	// The sprite is found by offset: rank 2 takes the second one after FIRST_RANK. The sum is made
	// in 64 bits, so it cannot overflow an int.
	BaseBits::draw(game->getResourcePack()->getSpriteSet("BASEBITS.PCK"), int64_t(BaseBits::FIRST_RANK) + soldier.getRank(), _rank, 0, 0);

	for (int r = 0; r < STAT_ROWS; ++r)
	{
		int UnitStats::*stat = LOOKS[r].stat;
		showRow(StatRow(r), current.*stat, armored.*stat, initial.*stat);
	}

	// No armour and the armour type that stands for none read the same on the button, with the
	// "armour" wording around them; any other armour shows just its own name.
	const RuleArmor *armor = soldier.getArmor();
	if (armor == nullptr || armor->getType() == "STR_NONE_UC")
		_btnArmor->setText(language->lookup("STR_ARMOR_").withArg(language->lookup("STR_NONE_UC")));
	else
		_btnArmor->setText(language->lookup(armor->getType()));

	_txtRank->setText(language->lookup("STR_RANK_").withArg(language->lookup(soldier.getRankWord())));
	_txtMissions->setText(language->lookup("STR_MISSIONS").withArg(soldier.getMissions()));
	_txtKills->setText(language->lookup("STR_KILLS").withArg(soldier.getKills()));
	const Craft *craft = soldier.getCraft();
	_txtCraft->setText(language->lookup("STR_CRAFT_").withArg(
		craft != nullptr ? craft->getName(language) : std::wstring(language->lookup("STR_NONE_UC"))));
	// The cast to unsigned is reached only by positive day counts. The empty text in the other
	// branch is needed because the widget still holds what the previous soldier left there.
	if (soldier.getWoundRecovery() > 0)
		_txtRecovery->setText(language->lookup("STR_WOUND_RECOVERY")
				.withArg(translatePlural("STR_DAY", unsigned(soldier.getWoundRecovery()))));
	else
		_txtRecovery->setText(L"");
	_txtPsi->setVisible(soldier.isInPsiTraining());

	// Both tests use the soldier's own skill, so an armour bonus alone reveals nothing. With skill
	// 0, the option on and the research done, the strength row shows and the skill row stays
	// hidden; with skill above 0 both show, whatever the option says.
	const bool psiSkill = current.psiSkill > 0;
	const bool psiKnown = Options::psiStrengthEval && campaign != nullptr &&
		campaign->hasDiscoveredAll(game->getRuleset()->getPsiRequirements());
	showRowWidgets(PSI_STRENGTH, psiSkill || psiKnown);
	showRowWidgets(PSI_SKILL, psiSkill);

	// The craft counts as away only with status OUT; a soldier assigned to a craft in any other
	// status can still be sacked.
	const bool away = craft != nullptr && craft->getStatus() == Craft::OUT;
	const bool setupGame = campaign != nullptr && campaign->getMonthsPassed() == -1;
	_btnArmor->setVisible(_base != nullptr);
	_txtCraft->setVisible(_base != nullptr);
	// A soldier whose craft is away can no more be sacked than change armour.
	_btnSack->setVisible(_base != nullptr && !setupGame && !away);
}

void SoldierInfoState::step(int direction)
{
	const size_t count = soldiers()->size();
	if (count == 0)
		return;
	// Wraps at both ends: of 5 soldiers, -1 from 0 gives 4 and +1 from 4 gives 0. A position
	// already past the end counts as being at the end, so it too lands inside the list. The empty
	// list has returned above, since count - 1 would wrap round.
	if (direction < 0)
		_index = _index == 0 || _index >= count ? count - 1 : _index - 1;
	else
		_index = _index + 1 >= count ? 0 : _index + 1;
	// Calling init() directly refills the whole screen without pushing a new state, so OK closes
	// it in one step however many soldiers were looked at.
	init();
}

void SoldierInfoState::onPrevious(InputEvent *)
{
	step(-1);
}

void SoldierInfoState::onNext(InputEvent *)
{
	step(1);
}

void SoldierInfoState::onOk(InputEvent *)
{
	// Closing comes first, so that the screens pushed below take this one's place instead of
	// covering it. _base and _palette are still read afterwards, so the object has to outlive this
	// call.
	game->popState();
	const Campaign *campaign = game->getCampaign();
	// Armour taken off on the screen opened from here goes back to the stores and can overfill
	// them, so the limit is checked on leaving. It applies only to a base, in a campaign past its
	// setup stage, with the option on.
	if (_base == nullptr || campaign == nullptr || campaign->getMonthsPassed() <= -1 || !Options::storageLimitsEnforced ||
		!_base->storesOverfull(0))
		return;
	game->pushState(new SellState(_base, SellState::ORIGIN_BASE));
	const Language *language = game->getLanguage();
	// Pushed last, so the message lies on top and is seen before the selling screen under it.
	game->pushState(new ErrorMessageState(language->lookup("STR_STORAGE_EXCEEDED").withArg(_base->getName(language)),
		_palette, MESSAGE_COLOR, "BACK01.SCR", MESSAGE_BLOCK));
}

void SoldierInfoState::onArmor(InputEvent *)
{
	if (_base == nullptr || _soldier == nullptr)
		return;
	// The armour button stays visible while the craft is out, so the refusal has to happen here; a
	// click then does nothing.
	const Craft *craft = _soldier->getCraft();
	if (craft == nullptr || craft->getStatus() != Craft::OUT)
		game->pushState(new SoldierArmorState(_base, _index));
}

void SoldierInfoState::onSack(InputEvent *)
{
	// init() hides the button during setup and while the craft is out, so only the base and the
	// soldier are tested here. _index is the position that init() has just fitted to the list.
	if (_base != nullptr && _soldier != nullptr)
		game->pushState(new SackSoldierState(_base, _index));
}

void SoldierInfoState::onNamePress(InputEvent *)
{
	// The dead keep their names: a press on the field ends editing at once, and onNameChange()
	// ignores them as well.
	if (_base == nullptr)
		_edtSoldier->setEditing(false);
}

void SoldierInfoState::onNameChange(InputEvent *)
{
	// The name is stored at each change the field reports, so there is no separate step to confirm
	// it or to take it back.
	if (_soldier != nullptr && _base != nullptr)
		_soldier->setName(_edtSoldier->getText());
}

}
