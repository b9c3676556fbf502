/*
 * Shows one craft of a base with its name, damage, fuel, weapons, crew and cargo, and opens the
 * screens that change them. The constructor only lays out and colours the widgets; init() looks
 * the craft up by its index and fills them in, so changes made in another screen appear on return.
 * The craft found there is kept for the drawing helpers and for onNameChange(), so init() must run
 * before they are used. The other screens receive the base and the index, not the craft itself.
 */
#include "CraftInfoState.h"
#include "BaseBits.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/ItemStock.h"
#include "CraftArmorState.h"
#include "CraftEquipmentState.h"
#include "CraftSoldiersState.h"
#include "CraftWeaponsState.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/Surface.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 218, FIGURE_COLOR = 208, WEAPON_COLOR = 213;
const int BACKGROUND_BLOCK = 3;
/// Items of cargo that one icon of the cargo strip stands for.
const int ITEMS_PER_ICON = 4;
const int ICON_STEP = 10;

/// How many groups of size the count makes, the last one started counted in full.
int startedGroups(int count, int size)
{
	// Rounds up: 9 items in groups of 4 give (9 + 3) / 4 = 3, while 8 give 2 and 0 gives 0. The
	// sum is made in 64 bits to avoid overflow, and size must be positive.
	return static_cast<int>((int64_t(count) + size - 1) / size);
}

void clear(Surface *surface)
{
	SDL_FillRect(surface->getSurface(), nullptr, 0);
}

/// The quick battle's throw-away campaign, whose screens open without ado.
bool inSetupGame()
{
	const Campaign *campaign = State::game->getCampaign();
	return campaign != nullptr && campaign->getMonthsPassed() == -1;
}

}

CraftInfoState::CraftInfoState(Base *base, size_t craft) : State(true), _base(base), _craftIndex(craft)
{
	// The set-up game skips the opening effect that the window has elsewhere.
	_window = new Window(this, 320, 200, 0, 0, inSetupGame() ? POPUP_NONE : POPUP_BOTH);
	_btnOk = new TextButton(64, 24, 128, 168);
	_btnW1 = new TextButton(24, 32, 14, 48);
	_btnW2 = new TextButton(24, 32, 282, 48);
	_btnCrew = new TextButton(64, 16, 14, 96);
	_btnEquip = new TextButton(64, 16, 14, 120);
	_btnArmor = new TextButton(64, 16, 14, 144);
	_edtCraft = new TextEdit(this, 140, 16, 80, 8);
	// Two and three lines of our small font take 19 and 29 pixels; a weapon name such as
	// "Fusion Torpedo" must fit one line.
	_txtDamage = new Text(100, 19, 14, 24);
	_txtFuel = new Text(82, 19, 228, 24);
	_txtW1Name = new Text(79, 19, 42, 46);
	_txtW1Ammo = new Text(79, 29, 42, 65);
	_txtW2Name = new Text(79, 19, 202, 46);
	_txtW2Ammo = new Text(79, 29, 202, 65);
	_sprite = new Surface(32, 40, 144, 52);
	_weapon1 = new Surface(15, 17, 121, 63);
	_weapon2 = new Surface(15, 17, 184, 63);
	_crew = new Surface(220, 18, 85, 96);
	_equip = new Surface(220, 18, 85, 121);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	for (TextButton *button : {_btnOk, _btnW1, _btnW2, _btnCrew, _btnEquip, _btnArmor})
		add(button);
	add(_edtCraft);
	for (Text *text : {_txtDamage, _txtFuel, _txtW1Name, _txtW1Ammo, _txtW2Name, _txtW2Ammo})
		add(text);
	for (Surface *picture : {_sprite, _weapon1, _weapon2, _crew, _equip})
		add(picture);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK14.SCR"));

	const std::pair<TextButton *, std::wstring> buttons[] = {{_btnOk, language->lookup("STR_OK")}, {_btnW1, L"1"},
		{_btnW2, L"2"}, {_btnCrew, language->lookup("STR_CREW")}, {_btnEquip, language->lookup("STR_EQUIPMENT_UC")},
		{_btnArmor, language->lookup("STR_ARMOR")}};
	for (const auto &button : buttons)
	{
		button.first->setColor(COLOR);
		button.first->setText(button.second);
	}
	_btnOk->setClickHandler(InputHandler(&CraftInfoState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&CraftInfoState::onOk), Options::keyCancel);
	_btnW1->setClickHandler(InputHandler(&CraftInfoState::onWeapon1), SDL_BUTTON_LEFT);
	_btnW2->setClickHandler(InputHandler(&CraftInfoState::onWeapon2), SDL_BUTTON_LEFT);
	_btnCrew->setClickHandler(InputHandler(&CraftInfoState::onCrew), SDL_BUTTON_LEFT);
	_btnEquip->setClickHandler(InputHandler(&CraftInfoState::onEquipment), SDL_BUTTON_LEFT);
	_btnArmor->setClickHandler(InputHandler(&CraftInfoState::onArmor), SDL_BUTTON_LEFT);

	_edtCraft->setColor(COLOR);
	_edtCraft->setBig();
	_edtCraft->setAlign(1);
	// The handler runs on changes to the text, so the name is stored as it is typed and needs no
	// confirmation.
	_edtCraft->onChange(InputHandler(&CraftInfoState::onNameChange));

	for (Text *text : {_txtDamage, _txtFuel})
	{
		text->setColor(COLOR);
		text->setSecondaryColor(FIGURE_COLOR);
	}
	for (Text *name : {_txtW1Name, _txtW2Name})
	{
		name->setColor(WEAPON_COLOR);
		name->setWordWrap(true);
	}
	for (Text *ammo : {_txtW1Ammo, _txtW2Ammo})
	{
		ammo->setColor(COLOR);
		ammo->setSecondaryColor(WEAPON_COLOR);
	}
}

CraftInfoState::~CraftInfoState() = default;

void CraftInfoState::init()
{
	State::init();
	const std::vector<Craft *> &crafts = *_base->getCrafts();
	if (_craftIndex >= crafts.size())
	{
		// The list changed under the screen, or a base without crafts: nothing to show.
		_craft = nullptr;
		// Pops only while this screen is the top one; otherwise the call would close whatever lies
		// above it. Either way the function returns before the missing craft is used.
		if (game->isTopState(this))
			game->popState();
		return;
	}
	// Fetched afresh on each activation, as the entry at this index may have changed while another
	// screen was open.
	_craft = crafts[_craftIndex];
	const RuleCraft *rule = _craft->getRules();
	const Language *language = game->getLanguage();
	const SpriteSet *bits = game->getResourcePack()->getSpriteSet("BASEBITS.PCK");

	_edtCraft->setText(_craft->getName(language));

	// The surface keeps its pixels between activations, so the old picture has to be wiped before
	// the new one is drawn.
	clear(_sprite);
	BaseBits::draw(bits, int64_t(rule->getSprite()) + BaseBits::FIRST_CRAFT, _sprite, 0, 0);

	std::wstring damage = language->lookup("STR_DAMAGE_UC_").withArg(Text::formatPercentage(_craft->getDamagePercentage()));
	// The time is added only while repairs are under way. 25 points of damage at a rate of 10 make
	// 3 started hours, the last one counted in full.
	if (_craft->getStatus() == Craft::REPAIRS && _craft->getDamage() > 0)
		damage += formatReadyTime(startedGroups(_craft->getDamage(), rule->getRepairRate()));
	_txtDamage->setText(damage);

	std::wstring fuel = language->lookup("STR_FUEL").withArg(Text::formatPercentage(_craft->getFuelPercentage()));
	// Two half-hour steps make an hour, hence the doubled rate below: 110 units missing at a rate
	// of 50 give (110 + 99) / 100 = 2 hours.
	const int missing = rule->getFuelMax() - _craft->getFuel();
	// Refuelling goes at the rule's rate every half hour.
	if (_craft->getStatus() == Craft::REFUELLING && missing > 0)
		fuel += formatReadyTime(startedGroups(missing, 2 * rule->getRefuelRate()));
	_txtFuel->setText(fuel);

	showCrewAndCargo();
	showSlot(0, _btnW1, _weapon1, _txtW1Name, _txtW1Ammo);
	showSlot(1, _btnW2, _weapon2, _txtW2Name, _txtW2Ammo);

	// Built from the translated type and the craft's number, for onNameChange() to recognise a
	// name that is merely the default.
	_defaultName = language->lookup("STR_CRAFTNAME").withArg(language->lookup(rule->getType())).withArg(_craft->getId()).text();
}

// A craft that carries no soldiers has no use for the crew, equipment and armour buttons, so they
// and both icon strips are hidden and nothing is drawn.
void CraftInfoState::showCrewAndCargo()
{
	const bool crewed = _craft->getRules()->getSoldiers() >= 1;
	// The element type is spelled out because the list mixes buttons and plain surfaces, from
	// which the compiler could not deduce one.
	for (Surface *surface : std::initializer_list<Surface *>{_btnCrew, _btnEquip, _btnArmor, _crew, _equip})
		surface->setVisible(crewed);
	if (!crewed)
		return;
	clear(_crew);
	clear(_equip);
	const SpriteSet *bits = game->getResourcePack()->getSpriteSet("BASEBITS.PCK");
	for (int i = 0; i < _craft->getNumSoldiers(); ++i)
		BaseBits::draw(bits, BaseBits::CREW, _crew, ICON_STEP * i, 0);
	// Carried over from the tanks to the items so that both share one strip. With 2 tanks and 9
	// items, the tanks stand at 0 and 10 and the 3 item icons at 20, 30 and 40.
	int x = 0;
	for (size_t i = 0; i < _craft->getVehicles()->size(); ++i, x += ICON_STEP)
		BaseBits::draw(bits, BaseBits::TANK, _equip, x, 0);
	const int items = _craft->getItems()->getTotalQuantity();
	for (int i = 0; i < startedGroups(std::max(items, 0), ITEMS_PER_ICON); ++i, x += ICON_STEP)
		BaseBits::draw(bits, BaseBits::ITEMS, _equip, x, 0);
}

// Fills one weapon slot of the screen, with slot counted from 0. A slot the craft's rule does not
// have is hidden; one that exists but is empty keeps its button, so that a weapon can be chosen
// for it.
void CraftInfoState::showSlot(size_t slot, TextButton *button, Surface *picture, Text *name, Text *ammo)
{
	const int slots = _craft->getRules()->getWeapons();
	// The first slot shows for any weapon count other than 0, the second from 2 upwards.
	const bool exists = slot == 0 ? slots != 0 : slots >= 2;
	for (Surface *surface : std::initializer_list<Surface *>{button, picture, name, ammo})
		surface->setVisible(exists);
	if (!exists)
		return;
	// Wiped before the weapon is looked up, so the picture of a weapon since removed does not
	// linger in an empty slot.
	clear(picture);
	const std::vector<CraftWeapon *> &weapons = *_craft->getWeapons();
	// The weapon list may be shorter than the number of slots or hold a null entry; both count as
	// an empty slot.
	const CraftWeapon *weapon = slot < weapons.size() ? weapons[slot] : nullptr;
	if (weapon == nullptr)
	{
		name->setText(L"");
		ammo->setText(L"");
		return;
	}
	const RuleCraftWeapon *rule = weapon->getRules();
	const Language *language = game->getLanguage();
	BaseBits::draw(game->getResourcePack()->getSpriteSet("BASEBITS.PCK"),
		int64_t(rule->getSprite()) + BaseBits::FIRST_CRAFT_WEAPON, picture, 0, 0);
	name->setText(language->lookup(rule->getType()));
	std::wstring text = language->lookup("STR_AMMO_").withArg(weapon->getAmmo()).text() + L"\n" +
		language->lookup("STR_MAX").withArg(rule->getAmmoMax()).text();
	// Counts the rounds still missing: with 30 of 100 loaded and a rate of 25, the 70 missing make
	// (70 + 24) / 25 = 3 hours.
	if (_craft->getStatus() == Craft::REARMING && weapon->getAmmo() < rule->getAmmoMax())
		text += formatReadyTime(startedGroups(rule->getAmmoMax() - weapon->getAmmo(), rule->getRearmRate()));
	ammo->setText(text);
}

// Splits the hours into days and the remainder and puts them in brackets on a line of their own:
// 50 hours become 2 days and 2 hours, and 5 hours name no days.
std::wstring CraftInfoState::formatReadyTime(int hours) const
{
	std::wstring text = L"\n(";
	if (hours / 24 > 0)
		text += translatePlural("STR_DAY", static_cast<unsigned>(hours / 24)).text() + L"/";
	if (hours % 24 > 0)
		text += translatePlural("STR_HOUR", static_cast<unsigned>(hours % 24)).text();
	return text + L")";
}

void CraftInfoState::onOk(InputEvent *)
{
	game->popState();
}

void CraftInfoState::onWeapon1(InputEvent *)
{
	game->pushState(new CraftWeaponsState(_base, _craftIndex, 0));
}

void CraftInfoState::onWeapon2(InputEvent *)
{
	game->pushState(new CraftWeaponsState(_base, _craftIndex, 1));
}

void CraftInfoState::onCrew(InputEvent *)
{
	game->pushState(new CraftSoldiersState(_base, _craftIndex));
}

void CraftInfoState::onEquipment(InputEvent *)
{
	game->pushState(new CraftEquipmentState(_base, _craftIndex));
}

void CraftInfoState::onArmor(InputEvent *)
{
	game->pushState(new CraftArmorState(_base, _craftIndex));
}

void CraftInfoState::onNameChange(InputEvent *action)
{
	// init() leaves no craft when the index is out of range, and the text field could still report
	// a change.
	if (_craft == nullptr)
		return;
	const Language *language = game->getLanguage();
	_craft->setName(_edtCraft->getText());
	// A name equal to the default is stored as empty, so the translated default is not kept as if
	// the player had chosen it.
	if (_craft->getName(language) == _defaultName)
		_craft->setName(L"");
	const SDL_Event *event = action->getDetails();
	// The change may come from an event that is no key press, and the key field below is valid
	// only for key events.
	if (event->type != SDL_KEYDOWN)
		return;
	// Enter ends the typing, so the field is set to the name the craft now reports, which need not
	// be the text typed if that was cleared above.
	if (event->key.keysym.sym == SDLK_RETURN || event->key.keysym.sym == SDLK_KP_ENTER)
		_edtCraft->setText(_craft->getName(language));
}

}
