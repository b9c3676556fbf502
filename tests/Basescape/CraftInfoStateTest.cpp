/*
 * Checks a craft's information screen by what can be read back from it: which widgets are visible,
 * their texts, the colours of drawn pixels and the number of states on the stack. A test puts a
 * craft into the base and opens the screen by the craft's index in the list. Where the craft
 * changes under an open screen, init() has to run before the widgets are read again. Clicks and
 * keys go in as SDL events.
 */
#include "CraftScreensFixture.h"
#include <cwctype>
#include <set>
#include "Basescape/CraftInfoState.h"
#include "Basescape/CraftWeaponsState.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"
#include "Widgets/Window.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct CraftInfoStateTest : CraftScreensTest
{
	// An index past the base's crafts makes the screen close itself again, so use the returned
	// pointer only when the craft exists.
	CraftInfoState *open(size_t index = 0) { return show(new CraftInfoState(depot, index)); }
	std::wstring plural(const std::string &key, unsigned n) const { return game->getLanguage()->lookupPlural(key, n).text(); }
	/// The x of the rightmost drawn pixel on the strip's top row; -1 for an empty strip.
	static int lastDrawn(Surface *strip)
	{
		for (int x = strip->getWidth() - 1; x >= 0; --x)
			if (strip->getPixel(x, 0) != 0)
				return x;
		return -1;
	}
	/// The colours of the strip's icons, one every 10 pixels, as far as any is drawn.
	static std::vector<int> icons(Surface *strip)
	{
		std::vector<int> out;
		// Each icon is a 32 pixel frame overlapping the next, so the last ends 31 further on.
		const int last = lastDrawn(strip);
		// Three icons start at 0, 10 and 20 and end at 20 + 31 = 51, so x stops at 20 and three
		// colours come out. An empty strip gives an empty vector.
		for (int x = 0; last >= 0 && x <= last - 31; x += 10)
			out.push_back(strip->getPixel(x + 1, 0));
		return out;
	}
	static void type(State &state, SDLKey sym, wchar_t unicode)
	{
		SDL_Event event = {};
		event.type = SDL_KEYDOWN;
		event.key.type = SDL_KEYDOWN;
		event.key.keysym.sym = sym;
		event.key.keysym.unicode = static_cast<Uint16>(unicode);
		send(state, event);
	}
};

// The flags follow the craft rules: 2, 1 and 0 weapon slots, and seats for soldiers on the
// transport alone.
TEST_F(CraftInfoStateTest, SlotsAndCrewShowAsFarAsTheCraftHasThem)
{
	const struct
	{
		const char *type;
		bool slot1, slot2, crew;
	} cases[] = {{"INTERCEPTOR", true, true, false}, {"TRANSPORT", true, false, true}, {"GLIDER", false, false, false}};
	for (const auto &c : cases)
	{
		Craft *craft = addCraft(c.type);
		// Crafts pile up from case to case, so the newest one has the last index.
		CraftInfoState *screen = open(depot->getCrafts()->size() - 1);
		ASSERT_EQ(screen->getCraft(), craft);
		for (int slot = 0; slot < 2; ++slot)
		{
			const bool shown = slot == 0 ? c.slot1 : c.slot2;
			for (Surface *part : std::initializer_list<Surface *>{screen->getWeaponButton(slot), screen->getWeaponPicture(slot),
					 screen->getWeaponName(slot), screen->getWeaponAmmo(slot)})
				EXPECT_EQ(part->getVisible(), shown) << c.type << " slot " << slot;
		}
		for (Surface *part : std::initializer_list<Surface *>{screen->getCrewButton(), screen->getEquipmentButton(),
				 screen->getArmourButton(), screen->getCrewStrip(), screen->getCargoStrip()})
			EXPECT_EQ(part->getVisible(), c.crew) << c.type;
		game->popState();
	}
}

// Colours tell which frame was drawn: craft frames count from 33 and weapon frames from 48, plus
// the rule's sprite, so the LASER with sprite 3 reads 100 + 48 + 3 = 151.
TEST_F(CraftInfoStateTest, PicturesAreTheCraftsAndWeaponsFramesAndAnEmptySlotKeepsItsButton)
{
	Craft *craft = addCraft("INTERCEPTOR");
	mount(*craft, 1, "LASER", 40);
	CraftInfoState *screen = open();
	// The craft frames are an 8 x 8 square in colour 100 + frame; the weapon frames fill the picture.
	EXPECT_EQ(pixel(screen->getCraftPicture(), 0, 0), 100 + 33 + 0);
	EXPECT_EQ(pixel(screen->getCraftPicture(), 9, 9), 0);
	EXPECT_EQ(pixel(screen->getWeaponPicture(1), 0, 0), 100 + 48 + 3);
	EXPECT_EQ(pixel(screen->getWeaponPicture(1), 14, 16), 100 + 48 + 3);
	EXPECT_EQ(screen->getWeaponName(1)->getText(), L"LASER");
	EXPECT_EQ(screen->getWeaponAmmo(1)->getText(),
		trArgs("STR_AMMO_", 40) + L"\n" + trArgs("STR_MAX", 100));

	EXPECT_TRUE(screen->getWeaponButton(0)->getVisible());
	EXPECT_EQ(screen->getWeaponName(0)->getText(), L"");
	EXPECT_EQ(screen->getWeaponAmmo(0)->getText(), L"");
	EXPECT_EQ(pixel(screen->getWeaponPicture(0), 7, 8), 0);

	// A weapon mounted while the screen lay below shows when it is back on top.
	mount(*craft, 0, "CANNON", 0);
	// A reference into the craft's own slot, so that the null is stored there. With a copied
	// pointer the craft would keep the address of a deleted weapon.
	CraftWeapon *&second = (*craft->getWeapons())[1];
	delete second;
	second = nullptr;
	screen->init();
	EXPECT_EQ(pixel(screen->getWeaponPicture(0), 7, 8), 100 + 48 + 1);
	EXPECT_EQ(pixel(screen->getWeaponPicture(1), 7, 8), 0);
	EXPECT_EQ(screen->getWeaponName(1)->getText(), L"");
}

// Cargo shows one icon per tank, colour 140, then one per four items, colour 139, with a part
// group counting as whole: 5 crates are 4 + 1 and give two icons.
TEST_F(CraftInfoStateTest, OneCrewIconPerSoldierAndCargoIconsForTanksThenEachStartedFourItems)
{
	Craft *craft = addCraft("TRANSPORT");
	addTank(*craft);
	addTank(*craft);
	for (int i = 0; i < 3; ++i)
		addSoldier(craft);
	addSoldier(nullptr);
	const struct
	{
		int items;
		std::vector<int> cargo;
	} cases[] = {{0, {140, 140}}, {1, {140, 140, 139}}, {4, {140, 140, 139}}, {5, {140, 140, 139, 139}}};
	for (const auto &c : cases)
	{
		// The counts are totals, so the crates of the case before must go. Otherwise the case of 4
		// would hold 1 + 4 = 5 crates and show a second icon.
		craft->getItems()->removeItem("CRATE", 100);
		craft->getItems()->addItem("CRATE", c.items);
		CraftInfoState *screen = open();
		EXPECT_EQ(icons(screen->getCrewStrip()), std::vector<int>({138, 138, 138}));
		EXPECT_EQ(icons(screen->getCargoStrip()), c.cargo) << c.items << " items";
		game->popState();
	}
}

// 30 hours split into 1 day and 6 hours. At 48 the hours drop out but the slash stays, and under a
// day there is no slash. The last case spells out its text to pin the singular form.
TEST_F(CraftInfoStateTest, ReadyTimesAreDaysAndHoursInBrackets)
{
	addCraft("INTERCEPTOR");
	CraftInfoState *screen = open();
	const struct
	{
		int hours;
		std::wstring text;
	} cases[] = {{30, L"\n(" + plural("STR_DAY", 1) + L"/" + plural("STR_HOUR", 6) + L")"},
		{48, L"\n(" + plural("STR_DAY", 2) + L"/)"}, {5, L"\n(" + plural("STR_HOUR", 5) + L")"}, {1, L"\n(1 hour)"}};
	for (const auto &c : cases)
		EXPECT_EQ(screen->formatReadyTime(c.hours), c.text) << c.hours;
}

TEST_F(CraftInfoStateTest, EachReadyTimeShowsOnlyInItsOwnStatus)
{
	Craft *craft = addCraft("INTERCEPTOR");
	craft->setDamage(30);
	craft->setFuel(400);
	mount(*craft, 0, "CANNON", 75);
	mount(*craft, 1, "MISSILES", 6);
	const std::wstring damage = trArgs("STR_DAMAGE_UC_", L"30%");
	const std::wstring fuel = trArgs("STR_FUEL", L"40%");
	const std::wstring ammo = trArgs("STR_AMMO_", 75) + L"\n" + trArgs("STR_MAX", 200);
	const std::wstring full = trArgs("STR_AMMO_", 6) + L"\n" + trArgs("STR_MAX", 6);
	CraftInfoState *screen = open();
	// 30 damage at 2 an hour; 600 fuel at 25 every half hour; 125 rounds at 50 an hour.
	const std::wstring repairs = screen->formatReadyTime(15), refuel = screen->formatReadyTime(12),
					   rearm = screen->formatReadyTime(3);
	// The rounds need 125 / 50 = 2.5 hours, and the part hour counts as a whole one, hence 3.
	// READY and OUT add no time to any text.
	const struct
	{
		const char *status;
		std::wstring damage, fuel, ammo;
	} cases[] = {{Craft::READY, damage, fuel, ammo}, {Craft::REPAIRS, damage + repairs, fuel, ammo},
		{Craft::REFUELLING, damage, fuel + refuel, ammo}, {Craft::REARMING, damage, fuel, ammo + rearm},
		{Craft::OUT, damage, fuel, ammo}};
	for (const auto &c : cases)
	{
		craft->setStatus(c.status);
		screen->init();
		EXPECT_EQ(screen->getDamageText()->getText(), c.damage) << c.status;
		EXPECT_EQ(screen->getFuelText()->getText(), c.fuel) << c.status;
		EXPECT_EQ(screen->getWeaponAmmo(0)->getText(), c.ammo) << c.status;
		EXPECT_EQ(screen->getWeaponAmmo(1)->getText(), full) << c.status << ": a full slot needs no time";
	}
	// Nothing left to mend: no time, whatever the status.
	craft->setDamage(0);
	craft->setFuel(1000);
	// Both statuses still claim work to do, but zero hours must not leave empty brackets behind.
	for (const char *status : {Craft::REPAIRS, Craft::REFUELLING})
	{
		craft->setStatus(status);
		screen->init();
		EXPECT_EQ(screen->getDamageText()->getText(), trArgs("STR_DAMAGE_UC_", L"0%"));
		EXPECT_EQ(screen->getFuelText()->getText(), trArgs("STR_FUEL", L"100%"));
	}
	// A craft rule without damage or fuel capacity reads 0%.
	addCraft("GLIDER");
	CraftInfoState *glider = open(1);
	EXPECT_EQ(glider->getFuelText()->getText(), trArgs("STR_FUEL", L"0%"));
}

TEST_F(CraftInfoStateTest, TheFiguresOfDamageAndFuelAreInTheirSecondColour)
{
	Craft *craft = addCraft("INTERCEPTOR");
	craft->setDamage(50);
	CraftInfoState *screen = open();
	for (Text *text : {screen->getDamageText(), screen->getFuelText()})
	{
		text->draw();
		// Glyph pixels vary in shade, so those from 208 up are folded to 208 or 218. A lower one
		// keeps its value and makes the comparison fail.
		std::set<int> colours;
		for (int y = 0; y < text->getHeight(); ++y)
			for (int x = 0; x < text->getWidth(); ++x)
				if (int p = text->getPixel(x, y); p != 0)
					colours.insert(p >= 218 ? 218 : p >= 208 ? 208 : p);
		EXPECT_EQ(colours, std::set<int>({208, 218})) << std::string(text->getText().begin(), text->getText().end());
	}
}

// The craft's name follows the field at each key and does not wait for Return. The id 7 makes the
// default name GLIDER-7, which is stored as an empty custom name when typed.
TEST_F(CraftInfoStateTest, TypingTheDefaultNameLeavesNoOwnNameAndReturnShowsIt)
{
	Craft *craft = addCraft("GLIDER", Craft::READY, 7);
	craft->setName(L"Kite");
	CraftInfoState *screen = open();
	EXPECT_EQ(screen->getDefaultName(), L"GLIDER-7");
	TextEdit *edit = screen->getNameEdit();
	EXPECT_EQ(edit->getText(), L"Kite");
	clickAt(*screen, edit->getX() + 70, edit->getY() + 5);
	ASSERT_TRUE(edit->isEditing());
	for (int i = 0; i < 4; ++i)
		type(*screen, SDLK_BACKSPACE, 8);
	for (wchar_t c : std::wstring(L"GLIDER-7"))
	{
		// SDL names letter keys by their lower case, so the capital travels only in the character.
		type(*screen, static_cast<SDLKey>(std::towlower(c)), c);
		EXPECT_EQ(craft->getName(game->getLanguage()), edit->getText().empty() ? L"GLIDER-7" : edit->getText());
	}
	EXPECT_EQ(craft->getCustomName(), L"") << "the default name is no name of its own";
	for (int i = 0; i < 8; ++i)
		type(*screen, SDLK_BACKSPACE, 8);
	EXPECT_EQ(edit->getText(), L"");
	type(*screen, SDLK_RETURN, 13);
	EXPECT_EQ(edit->getText(), L"GLIDER-7");
	EXPECT_EQ(craft->getCustomName(), L"");
}

// A popup step of 1.0 is a window fully open. With the months passed at -1 the window starts there
// instead of growing.
TEST_F(CraftInfoStateTest, TheSetUpGameOpensWithoutAnimationAndAnIndexPastTheListCloses)
{
	addCraft("INTERCEPTOR");
	CraftInfoState *screen = open();
	EXPECT_LT(screen->getWindow()->getPopupStep(), 1.0) << "a real campaign's window opens";
	game->popState();
	campaign->setMonthsPassed(-1);
	screen = open();
	EXPECT_EQ(screen->getWindow()->getPopupStep(), 1.0);
	game->popState();

	const size_t below = game->getStates().size();
	// The base has one craft, so 1 is the first index past the list; the screen must leave the
	// stack as it found it.
	open(1);
	EXPECT_EQ(game->getStates().size(), below) << "past the list";
	for (Craft *craft : *depot->getCrafts())
		delete craft;
	depot->getCrafts()->clear();
	open(0);
	EXPECT_EQ(game->getStates().size(), below) << "a base without crafts";
}

TEST_F(CraftInfoStateTest, TheWeaponButtonsOpenTheirSlotAndOkAndTheCancelKeyClose)
{
	addCraft("INTERCEPTOR");
	CraftInfoState *screen = open();
	// The screen is already on the stack, so one less is the count once it has closed.
	const size_t below = game->getStates().size() - 1;
	press(*screen, screen->getWeaponButton(1));
	ASSERT_NE(topAs<CraftWeaponsState>(), nullptr);
	game->popState();
	keyDown(*screen, Options::keyCancel);
	EXPECT_EQ(game->getStates().size(), below);
	screen = open();
	press(*screen, screen->getOkButton());
	EXPECT_EQ(game->getStates().size(), below);
}

}
