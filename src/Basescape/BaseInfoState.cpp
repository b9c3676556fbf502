/*
 * Shows one base's figures and lets the player rename it or move to another base. The constructor
 * lays out what does not depend on the base and init fills in what does, so init has to run after
 * every change of the base. Clicks on the strip and the base keys both end in switchTo, which
 * changes the base here and on the screen below and then calls init. Fixed looks and widgets sit
 * in two parallel tables indexed by Row, and a row that is left out keeps null pointers.
 */
#include "BaseInfoState.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include "BasescapeState.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Soldier.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "MiniBaseView.h"
#include "MonthlyCostsState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleBaseFacility.h"
#include "StoresState.h"
#include "Trade/TransfersState.h"
#include "Widgets/Bar.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"

namespace Orvane
{

namespace
{

const Uint8 BUTTON_COLOR = 246, HEADING_COLOR = 241, LABEL_COLOR = 213, VALUE_COLOR = 208;

/// What every figure row looks like; y is the row's top without the containment row and
/// with it.
struct RowLook
{
	const char *label;
	int y, yWithContainment;
	Uint8 color;
	double scale;
};

// Indexed by Row, so the order must match the enum. Without the containment row the hangars take
// its place at 123; with it they move down to 133 and the rows after them close up.
const RowLook LOOKS[BaseInfoState::ROWS] = {
	{"STR_SOLDIERS", 41, 41, 16, 1.0},
	{"STR_ENGINEERS", 51, 51, 16, 1.0},
	{"STR_SCIENTISTS", 61, 61, 16, 1.0},
	{"STR_LIVING_QUARTERS_PLURAL", 83, 83, 48, 0.5},
	{"STR_STORES", 93, 93, 48, 0.5},
	{"STR_LABORATORIES", 103, 103, 48, 0.5},
	{"STR_WORK_SHOPS", 113, 113, 48, 0.5},
	{"STR_ALIEN_CONTAINMENT", 123, 123, 48, 0.5},
	{"STR_HANGARS", 123, 133, 48, 18.0},
	{"STR_DEFENSE_STRENGTH", 138, 147, 32, 0.125},
	{"STR_SHORT_RANGE_DETECTION", 153, 157, 128, 25.0},
	{"STR_LONG_RANGE_DETECTION", 163, 167, 128, 25.0},
};

/// The range of the short-range radar; anything further counts as long range.
const int SHORT_RADAR_RANGE = 1500;

}

BaseInfoState::BaseInfoState(Base *base, BasescapeState *baseScreen) : State(true), _base(base), _baseScreen(baseScreen)
{
	// Read once: the layout does not follow later changes of the option.
	const bool containment = Options::storageLimitsEnforced;

	_bg = new Surface(320, 200, 0, 0);
	_mini = new MiniBaseView(128, 16, 182, 8);
	_btnOk = new TextButton(30, 14, 10, 180);
	_btnTransfers = new TextButton(80, 14, 46, 180);
	_btnStores = new TextButton(80, 14, 132, 180);
	_btnMonthlyCosts = new TextButton(92, 14, 218, 180);
	_edtBase = new TextEdit(this, 127, 16, 8, 8);
	_txtPersonnel = new Text(300, 9, 8, 30);
	_txtSpace = new Text(300, 9, 8, 72);
	for (int r = 0; r < ROWS; ++r)
	{
		// A skipped row keeps its null pointers, which is how the later loops and showPair
		// recognise it.
		if (r == CONTAINMENT && !containment)
			continue;
		const int y = containment ? LOOKS[r].yWithContainment : LOOKS[r].y;
		_rows[r].label = new Text(114, 9, 8, y);
		_rows[r].value = new Text(40, 9, 126, y);
		_rows[r].bar = new Bar(150, 5, 166, y + 2);
	}

	setPalette("PAL_BASESCAPE");

	add(_bg);
	add(_mini);
	add(_btnOk);
	add(_btnTransfers);
	add(_btnStores);
	add(_btnMonthlyCosts);
	add(_edtBase);
	add(_txtPersonnel);
	for (int r = 0; r < ROWS; ++r)
	{
		// Adds the heading just ahead of its first row, so that the surfaces are added from top to
		// bottom.
		if (r == QUARTERS)
			add(_txtSpace);
		if (_rows[r].label == nullptr)
			continue;
		add(_rows[r].label);
		add(_rows[r].value);
		add(_rows[r].bar);
	}
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();

	if (Surface *picture = pack->getSurface(containment ? "ALTBACK07.SCR" : "BACK07.SCR"))
		picture->blit(_bg);

	_mini->setSpriteSet(pack->getSpriteSet("BASEBITS.PCK"));
	if (Campaign *campaign = game->getCampaign())
		_mini->setBases(campaign->getBases());
	_mini->setClickHandler(InputHandler(&BaseInfoState::onStripClick), SDL_BUTTON_LEFT);
	// Bound to -1 instead of one key, because the handler itself compares the pressed key with the
	// base keys.
	_mini->setKeyPressHandler(InputHandler(&BaseInfoState::onStripKey), -1);

	const struct
	{
		TextButton *button;
		const char *text;
		void (BaseInfoState::*handler)(InputEvent *);
	} buttons[] = {{_btnOk, "STR_OK", &BaseInfoState::onOk}, {_btnTransfers, "STR_TRANSFERS_UC", &BaseInfoState::onTransfers},
		{_btnStores, "STR_STORES_UC", &BaseInfoState::onStores},
		{_btnMonthlyCosts, "STR_MONTHLY_COSTS", &BaseInfoState::onMonthlyCosts}};
	for (const auto &b : buttons)
	{
		b.button->setColor(BUTTON_COLOR);
		b.button->setText(language->lookup(b.text));
		b.button->setClickHandler(InputHandler(b.handler), SDL_BUTTON_LEFT);
	}
	// The cancel key closes the screen through the same handler as the button.
	_btnOk->setKeyPressHandler(InputHandler(&BaseInfoState::onOk), Options::keyCancel);

	_edtBase->setColor(HEADING_COLOR);
	_edtBase->setBig();
	_edtBase->onChange(InputHandler(&BaseInfoState::onNameChange));

	_txtPersonnel->setColor(HEADING_COLOR);
	_txtPersonnel->setText(language->lookup("STR_PERSONNEL_AVAILABLE_PERSONNEL_TOTAL"));
	_txtSpace->setColor(HEADING_COLOR);
	_txtSpace->setText(language->lookup("STR_SPACE_USED_SPACE_AVAILABLE"));

	for (int r = 0; r < ROWS; ++r)
	{
		if (_rows[r].label == nullptr)
			continue;
		_rows[r].label->setColor(LABEL_COLOR);
		_rows[r].label->setText(language->lookup(LOOKS[r].label));
		_rows[r].value->setColor(VALUE_COLOR);
		_rows[r].bar->setColor(LOOKS[r].color);
		_rows[r].bar->setScale(LOOKS[r].scale);
	}
}

BaseInfoState::~BaseInfoState() = default;

void BaseInfoState::showPair(Row row, int first, int second)
{
	const FigureRow &r = _rows[row];
	// The containment row may not exist, yet init passes its figures regardless; they are dropped
	// here.
	if (r.value == nullptr)
		return;
	r.value->setText(std::to_wstring(first) + L":" + std::to_wstring(second));
	r.bar->setMax(second);
	r.bar->setValue(first);
}

// Has no null check, so it may be used only for rows that the constructor always creates, as the
// defence and radar rows are.
void BaseInfoState::showSingle(Row row, int figure)
{
	const FigureRow &r = _rows[row];
	r.value->setText(std::to_wstring(figure));
	r.bar->setMax(figure);
	r.bar->setValue(figure);
}

// Also called by switchTo, so nothing here may assume a first showing. Counters start from zero
// each time and every row is written again.
void BaseInfoState::init()
{
	State::init();
	const Base &base = *_base;
	_edtBase->setText(base.getName());

	if (const Campaign *campaign = game->getCampaign())
	{
		const std::vector<Base *> &bases = *campaign->getBases();
		auto found = std::find(bases.begin(), bases.end(), _base);
		// A base that is not in the campaign's list leaves the strip's selection as it was.
		if (found != bases.end())
			_mini->setSelectedBase(static_cast<size_t>(found - bases.begin()));
	}
	_mini->draw();

	// A soldier is free when assigned to no craft; engineers and scientists come from the base as
	// free counts already.
	int freeSoldiers = 0;
	for (const Soldier *soldier : *base.getSoldiers())
		if (soldier->getCraft() == nullptr)
			++freeSoldiers;
	const int soldiers = base.getTotalSoldiers(), engineers = base.getTotalEngineers(),
			  scientists = base.getTotalScientists();
	showPair(SOLDIERS, freeSoldiers, soldiers);
	showPair(ENGINEERS, base.getEngineers(), engineers);
	showPair(SCIENTISTS, base.getScientists(), scientists);

	// Widened before adding, so that three large counts cannot overflow; the sum is then clamped
	// to what showPair can take.
	const int64_t personnel = int64_t(soldiers) + engineers + scientists;
	showPair(QUARTERS, static_cast<int>(std::clamp<int64_t>(personnel, INT_MIN, INT_MAX)), base.getAvailableQuarters());
	// The used space is a sum of fractions; the 0.05 keeps 99.96 from showing as 99.
	const double stores = std::floor(base.getUsedStores() + 0.05);
	// Clamped while still a double, because converting a value outside the int range is undefined.
	showPair(STORES, static_cast<int>(std::clamp(stores, double(INT_MIN), double(INT_MAX))), base.getAvailableStores());
	showPair(LABORATORIES, base.getUsedLaboratories(), base.getAvailableLaboratories());
	showPair(WORKSHOPS, base.getUsedWorkshops(), base.getAvailableWorkshops());
	showPair(CONTAINMENT, base.getUsedContainment(), base.getAvailableContainment());
	showPair(HANGARS, base.getUsedHangars(), base.getAvailableHangars());

	int64_t defense = 0;
	int shortRange = 0, longRange = 0;
	for (const BaseFacility *facility : *base.getFacilities())
	{
		// A facility still being built adds neither defence nor radar.
		if (!facility->isFinished())
			continue;
		const RuleBaseFacility *rule = facility->getRules();
		defense += rule->getDefenseValue();
		// Exactly 1500 counts as short range and 1501 as long; a smaller range, such as the 0 of a
		// facility without radar, counts as neither.
		if (rule->getRadarRange() == SHORT_RADAR_RANGE)
			++shortRange;
		else if (rule->getRadarRange() > SHORT_RADAR_RANGE)
			++longRange;
	}
	showSingle(DEFENSE, static_cast<int>(std::clamp<int64_t>(defense, INT_MIN, INT_MAX)));
	showSingle(SHORT_RANGE, shortRange);
	showSingle(LONG_RANGE, longRange);
}

void BaseInfoState::switchTo(size_t slot)
{
	const Campaign *campaign = game->getCampaign();
	// Callers may pass a slot with no base behind it, such as a hovered place past the end of the
	// list; nothing changes then.
	if (campaign == nullptr || slot >= campaign->getBases()->size())
		return;
	// Has to be set before init, which reads all its figures from this base.
	_base = (*campaign->getBases())[slot];
	_mini->setSelectedBase(slot);
	if (_baseScreen != nullptr)
		_baseScreen->selectBase(_base);
	init();
}

void BaseInfoState::onOk(InputEvent *)
{
	game->popState();
}

void BaseInfoState::onTransfers(InputEvent *)
{
	// The new state gets the base shown at this moment, which may differ from the one the screen
	// was opened with.
	game->pushState(new TransfersState(_base));
}

void BaseInfoState::onStores(InputEvent *)
{
	game->pushState(new StoresState(_base));
}

void BaseInfoState::onMonthlyCosts(InputEvent *)
{
	game->pushState(new MonthlyCostsState(_base));
}

void BaseInfoState::onStripClick(InputEvent *)
{
	switchTo(_mini->getHoveredBase());
}

void BaseInfoState::onStripKey(InputEvent *action)
{
	const Campaign *campaign = game->getCampaign();
	// Only presses count, so that letting a key go does not switch again.
	if (campaign == nullptr || action->getDetails()->type != SDL_KEYDOWN)
		return;
	const SDLKey keys[] = {Options::keyBaseSelect1, Options::keyBaseSelect2, Options::keyBaseSelect3, Options::keyBaseSelect4,
		Options::keyBaseSelect5, Options::keyBaseSelect6, Options::keyBaseSelect7, Options::keyBaseSelect8};
	// Limits the search to bases that exist: with three bases the fourth key matches nothing.
	const size_t count = std::min(campaign->getBases()->size(), BasescapeState::MAX_BASES);
	const SDLKey pressed = action->getDetails()->key.keysym.sym;
	for (size_t i = 0; i < count; ++i)
	{
		if (pressed == keys[i])
		{
			switchTo(i);
			return;
		}
	}
}

void BaseInfoState::onNameChange(InputEvent *)
{
	// Each reported change goes straight into the base, so closing the screen has nothing left to
	// save.
	_base->setName(_edtBase->getText());
}

}
