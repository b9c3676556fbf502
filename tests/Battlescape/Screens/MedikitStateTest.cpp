/*
 * Clicks through the medikit screen and checks what each use does to the patient, the kit and the
 * soldier who holds it. SetUp leaves an unwounded patient and a soldier with 50 time units. A test
 * changes these first and then calls openKit, so that the screen opens on the prepared state.
 * Clicks go to the screen, and the results are read back from the units, the kit, the labels and
 * the shared action. The last two tests leave treatment aside and check the body view by itself
 * and the screen's behaviour at different display heights.
 */
#include <gtest/gtest.h>
#include <string>
#include "Battlescape/UnitAction.h"
#include "Battlescape/Screens/MedikitButton.h"
#include "Battlescape/Screens/MedikitState.h"
#include "Battlescape/Screens/MedikitTxt.h"
#include "Battlescape/Screens/MedikitView.h"
#include "Engine/SpriteSet.h"
#include "InstrumentTestSupport.h"
#include "Rules/RuleItem.h"
#include "Widgets/Text.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The kitted soldier treats the wounded one with a fresh kit: tuUse 10, wounds -1, health
/// +3, stun -12, energy +25.
struct MedikitStateTest : InstrumentTest
{
	// The screen gets a pointer to this action and reports through it: when time units run out,
	// the test reads resultMessage here after the screen has closed.
	UnitAction action;
	CombatItem *kit = nullptr;
	CombatUnit *patient = nullptr;

	void SetUp() override
	{
		InstrumentTest::SetUp();
		kit = newItem("STR_FIELD_MEDKIT");
		patient = wounded;
		// Clears every part, so that the part selected on opening depends only on the wounds a
		// test sets itself.
		for (int part = 0; part < CombatUnit::BODY_PARTS; ++part)
			patient->setFatalWounds(part, 0);
		action.actor = kitted;
		action.weapon = kit;
		kitted->setTU(50);
	}
	// Calls init directly, without a running game loop. Tests that close the screen call this
	// again and take the new pointer instead of using the old one.
	MedikitState *openKit()
	{
		auto *state = new MedikitState(patient, &action);
		game->pushState(state);
		state->init();
		return state;
	}
	// Clicks five pixels inside the button's corner, so the use passes through the screen's own
	// input handling.
	void use(MedikitState *state, InteractiveSurface *button)
	{
		click(*state, button->getX() + 5, button->getY() + 5);
	}
	bool open() const { return onTop<MedikitState>(*game); }
};

}

// Without a wound the head is selected. The use still costs 10 of 50 time units and one of 10
// charges, but the health of 10 stays as it is: the 3 points come only with a wound treated.
TEST_F(MedikitStateTest, AHealWithoutWoundsCostsAndChangesNothingElse)
{
	patient->setHealth(10);
	MedikitState *state = openKit();
	EXPECT_EQ(state->getView()->getSelectedPart(), CombatUnit::BODY_HEAD);
	EXPECT_EQ(state->getPartName()->getText(), L"Head");
	EXPECT_EQ(state->getHealCount()->getText(), L"10");
	use(state, state->getHealButton());
	EXPECT_EQ(kitted->getTU(), 40);
	EXPECT_EQ(kit->getHealQuantity(), 9);
	EXPECT_EQ(patient->getHealth(), 10);
	EXPECT_EQ(state->getHealCount()->getText(), L"9");
	EXPECT_TRUE(open());
}

// The patient lacks 2 points of health and a treated wound gives 3, so the cap at the maximum is
// reached. The torso's only wound goes from 1 to 0, which moves the selection to the left leg.
TEST_F(MedikitStateTest, HealingTheLastWoundOfAPartMovesTheSelectionOn)
{
	patient->setFatalWounds(CombatUnit::BODY_TORSO, 1);
	patient->setFatalWounds(CombatUnit::BODY_LEFT_LEG, 1);
	patient->setHealth(patient->getStats().health - 2);
	MedikitState *state = openKit();
	EXPECT_EQ(state->getView()->getSelectedPart(), CombatUnit::BODY_TORSO);
	use(state, state->getHealButton());
	EXPECT_EQ(patient->getFatalWounds(CombatUnit::BODY_TORSO), 0);
	EXPECT_EQ(patient->getHealth(), patient->getStats().health) << "capped at the maximum";
	EXPECT_EQ(state->getView()->getSelectedPart(), CombatUnit::BODY_LEFT_LEG);
	EXPECT_EQ(state->getPartName()->getText(), L"Left Leg");
	EXPECT_EQ(state->getWoundCount()->getText(), L"1");
	use(state, state->getHealButton());
	// None left: the selection stays on the healed part.
	EXPECT_EQ(state->getView()->getSelectedPart(), CombatUnit::BODY_LEFT_LEG);
	EXPECT_EQ(state->getWoundCount()->getText(), L"0");
}

TEST_F(MedikitStateTest, TheStimulantKeepsEnergyAndStunInRange)
{
	const struct
	{
		// First row, free of limits: energy 0 + 25 = 25 and stun 30 - 12 = 18. Second row, both
		// limits: energy 5 below stamina would end 20 above it and is held at stamina, and stun 5
		// - 12 is held at 0.
		int energy, stun, energyAfter, stunAfter;
	} cases[] = {{0, 30, 25, 18}, {patient->getStats().stamina - 5, 5, patient->getStats().stamina, 0}};
	for (const auto &c : cases)
	{
		patient->setEnergy(c.energy);
		patient->setStunlevel(c.stun);
		MedikitState *state = openKit();
		use(state, state->getStimulantButton());
		EXPECT_EQ(patient->getEnergy(), c.energyAfter);
		EXPECT_EQ(patient->getStunlevel(), c.stunAfter);
		EXPECT_TRUE(open()) << "a patient standing stays in the screen";
		// The screen is still open after the use, so it is taken off by hand before the next row
		// opens its own.
		game->popState();
	}
}

// Stun 25 - 12 = 13 falls below the health of 20, which wakes the patient. The 30 time units are
// set beforehand so that the 0 afterwards shows the waking.
TEST_F(MedikitStateTest, AStimulantThatWakesThePatientClosesTheScreenAndAHealDoesNot)
{
	patient->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	patient->setHealth(20);
	patient->setStunlevel(25);
	patient->setTU(30);
	MedikitState *state = openKit();
	use(state, state->getStimulantButton());
	EXPECT_EQ(patient->getStunlevel(), 13);
	EXPECT_EQ(patient->getTU(), 0);
	EXPECT_FALSE(open());

	// Stun 5 is below health 20 from the start, so the heal also ends with the patient's time
	// units at 0, yet the screen stays open for further treatment.
	patient->setStunlevel(5);
	patient->setTU(30);
	patient->setFatalWounds(CombatUnit::BODY_HEAD, 1);
	state = openKit();
	use(state, state->getHealButton());
	EXPECT_EQ(patient->getTU(), 0);
	EXPECT_TRUE(open());
}

// Ten points of health are missing and the first use lifts morale by ten, from 50 to 60. The
// second finds no further loss and adds nothing, but is charged like the first: two charges and 20
// time units in all.
TEST_F(MedikitStateTest, ASecondPainKillerWithoutNewLossChangesOnlyTheChargeAndTheTime)
{
	patient->setHealth(patient->getStats().health - 10);
	patient->setMorale(50);
	MedikitState *state = openKit();
	use(state, state->getPainKillerButton());
	EXPECT_EQ(patient->getMorale(), 60);
	use(state, state->getPainKillerButton());
	EXPECT_EQ(patient->getMorale(), 60);
	EXPECT_EQ(kit->getPainKillerQuantity(), 8);
	EXPECT_EQ(kitted->getTU(), 30);
}

// The first use spends exactly the 10 time units left, and reaching 0 does not close the screen.
// Only the second, refused use does; the count of 9 shows that it took no charge.
TEST_F(MedikitStateTest, TheLastTimeUnitsAllowOneUseAndThenTheScreenCloses)
{
	kitted->setTU(10);
	MedikitState *state = openKit();
	use(state, state->getPainKillerButton());
	EXPECT_EQ(kitted->getTU(), 0);
	EXPECT_TRUE(open());
	use(state, state->getPainKillerButton());
	EXPECT_FALSE(open());
	EXPECT_EQ(action.resultMessage, "STR_NOT_ENOUGH_TIME_UNITS");
	EXPECT_EQ(kit->getPainKillerQuantity(), 9);
	// A use without charges is ignored.
	kit->setHealQuantity(0);
	// With time units to spare, the empty charge alone can stop the use, and the unchanged 50
	// proves that the attempt was free.
	kitted->setTU(50);
	state = openKit();
	use(state, state->getHealButton());
	EXPECT_EQ(kitted->getTU(), 50);
	EXPECT_TRUE(open());
}

TEST_F(MedikitStateTest, WoundedPartsShowInTheWoundColoursAndAClickOnAPartSelectsIt)
{
	patient->setFatalWounds(CombatUnit::BODY_TORSO, 2);
	MedikitState *state = openKit();
	MedikitView *view = state->getView();
	// The torso's middle and the head's: the sample body stands in the view's middle.
	Surface &shot = draw("medikit");
	const Uint8 torso = shot.getPixel(view->getX() + 26, view->getY() + 25);
	const Uint8 head = shot.getPixel(view->getX() + 26, view->getY() + 7);
	// The high four bits of a pixel hold its colour group and the low four its shade, so the mask
	// compares the group whatever the shade.
	EXPECT_EQ(torso & 0xF0, MedikitView::WOUND_GROUP);
	EXPECT_NE(head & 0xF0, MedikitView::WOUND_GROUP);
	// An undrawn pixel would also pass the check above, so this makes sure the head is really
	// there.
	EXPECT_NE(head, 0);
	click(*state, view->getX() + 26, view->getY() + 7);
	EXPECT_EQ(view->getSelectedPart(), CombatUnit::BODY_HEAD);
	// Between the parts nothing changes.
	click(*state, view->getX() + 1, view->getY() + 1);
	EXPECT_EQ(view->getSelectedPart(), CombatUnit::BODY_HEAD);
	// The end area and a right click close the screen.
	click(*state, state->getEndButton()->getX() + 5, state->getEndButton()->getY() + 5);
	EXPECT_FALSE(open());
	state = openKit();
	click(*state, 5, 5, SDL_BUTTON_RIGHT);
	EXPECT_FALSE(open());
}

TEST_F(MedikitStateTest, FramesBeyondTheSixPartsAreDrawnButNeverSelected)
{
	SpriteSet parts(MedikitView::WIDTH, MedikitView::HEIGHT);
	// Each frame has a single pixel, four columns after the one before and in its own colour.
	// Frame 5 at x 20 is the left leg; frame 6 at x 24 shows its colour 70 but gives no part.
	// Column 21 is empty in all seven, hence -1.
	for (int i = 0; i < 7; ++i)
		parts.addFrame(i)->setPixel(i * 4, 10, Uint8(64 + i));
	Text name(62, 9), count(14, 9);
	MedikitView view(&parts, patient, &name, &count);
	view.draw();
	EXPECT_EQ(view.getPixel(24, 10), 64 + 6);
	EXPECT_EQ(view.partAt(24, 10), -1);
	EXPECT_EQ(view.partAt(20, 10), CombatUnit::BODY_LEFT_LEG);
	EXPECT_EQ(view.partAt(21, 10), -1);
}

TEST_F(MedikitStateTest, OnATallDisplayTheBattleStaysVisibleAroundIt)
{
	const struct
	{
		// The rows lie close around the limit: at 300 lines the screen still counts as full, at
		// 302 it no longer does.
		int height;
		bool fullScreen;
	} cases[] = {{200, true}, {300, true}, {302, false}};
	for (const auto &c : cases)
	{
		Options::baseYResolution = c.height;
		MedikitState *state = openKit();
		EXPECT_EQ(state->isFullScreen(), c.fullScreen) << c.height;
		game->popState();
	}
	// Maximised, the kit takes 320 x 200 and closing it gives the battle's resolution back.
	Options::maximizeInfoScreens = true;
	Options::baseYResolution = 400;
	Options::battlescapeScale = 1;
	MedikitState *state = openKit();
	EXPECT_EQ(Options::baseYResolution, 200);
	EXPECT_TRUE(state->isFullScreen());
	state->onEndClick(nullptr);
	// Closing ends at 480 x 300 with scale 1, not at the height of 400 set before opening.
	EXPECT_EQ(Options::baseXResolution, 480);
	EXPECT_EQ(Options::baseYResolution, 300);
}
