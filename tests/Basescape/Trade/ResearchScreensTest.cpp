/*
 * Runs the research screens from the base view through the project list and the topic list to the
 * screen of a single project, and checks what each step does to scientists, laboratory space and
 * stock. Opening the project screen on a topic already puts a new project on the base, so a test
 * has to start, keep or cancel it before it counts on a clean base. Scientists move between the
 * base's free ones and the project as the arrows are used, not when the project is started. The
 * lists follow changes once settle has run, and rows takes a copy of their texts at that moment.
 */
#include "../BaseScreenFixture.h"
#include <algorithm>
#include <climits>
#include "Basescape/BasescapeState.h"
#include "Basescape/Trade/NewResearchListState.h"
#include "Basescape/Trade/ResearchInfoState.h"
#include "Basescape/Trade/ResearchState.h"
#include "Campaign/ItemStock.h"
#include "Campaign/ResearchJob.h"
#include "Engine/RNG.h"
#include "Rules/RuleResearch.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The research screens of Alpha: a laboratory of 10, ten free scientists.
struct ResearchScreensTest : BaseScreenTest
{
	void SetUp() override
	{
		// This override replaces the base fixture's SetUp, so that one has to be called here,
		// before the campaign is made.
		BaseScreenTest::SetUp();
		makeCampaign();
	}
	// The pointer belongs to the rules and is the same at each call, which is why topics can be
	// searched for by address below.
	const RuleResearch *topic(const std::string &name) const { return rules()->getResearch(name); }
	ResearchInfoState *openTopic(const std::string &name) { return show(new ResearchInfoState(alpha(), topic(name))); }
	static void clickButton(State &state, const ArrowButton *button, Uint8 which = SDL_BUTTON_LEFT)
	{
		clickAt(state, button->getX() + 6, button->getY() + 7, which);
	}
	// A notch is a click of wheel button 4 or 5 at the given place, so what lies under x and y
	// decides what it changes.
	static void notch(State &state, int x, int y, bool upward)
	{
		clickAt(state, x, y, upward ? SDL_BUTTON_WHEELUP : SDL_BUTTON_WHEELDOWN);
	}
	std::wstring figure(const std::string &key, int value) const
	{
		return game->getLanguage()->lookup(key).withArg(value).text();
	}
	// Copies the first column. The copy does not follow the list, so it has to be taken again
	// after a change.
	std::vector<std::wstring> rows(const TextList *list) const
	{
		std::vector<std::wstring> out;
		for (unsigned r = 0; r < list->getRows(); ++r)
			out.push_back(list->getCellText(r));
		return out;
	}
	// Matches the whole text of a row, not a part of it.
	static bool lists(const std::vector<std::wstring> &rows, const std::wstring &row)
	{
		return std::find(rows.begin(), rows.end(), row) != rows.end();
	}
};

TEST_F(ResearchScreensTest, TheArrowsMoveScientistsWithinTheFreeOnesAndTheLaboratorySpace)
{
	// The number moved is the smallest of what was asked for, the free scientists and the free
	// laboratory space. With 30 free and 4 of the 10 places used elsewhere, a right click assigns
	// 10 - 4 = 6 and leaves 24.
	const struct
	{
		int free, labsUsedElsewhere;
		// 0 stands for no click: the case turns the wheel instead.
		Uint8 button;
		int wheel;
		bool more;
		int assigned, left;
	} cases[] = {
		{10, 0, SDL_BUTTON_LEFT, 0, true, 1, 9},
		{0, 0, SDL_BUTTON_LEFT, 0, true, 0, 0},		// no free scientists
		{10, 10, SDL_BUTTON_LEFT, 0, true, 0, 10},	// no free laboratory space
		{10, 0, SDL_BUTTON_LEFT, 0, false, 0, 10},	// nobody to take away
		{10, 0, SDL_BUTTON_RIGHT, 0, true, 10, 0},	// as many as there are
		{30, 4, SDL_BUTTON_RIGHT, 0, true, 6, 24},	// as many as there is room for
		{10, 0, 0, 5, true, 5, 5},
		{3, 0, 0, 5, true, 3, 0},
		{10, 0, 0, 0, true, 0, 10},					// the wheel without a step
	};
	for (const auto &c : cases)
	{
		Options::changeValueByMouseWheel = c.wheel;
		Base &base = *alpha();
		base.setScientists(c.free);
		ResearchJob *other = nullptr;
		if (c.labsUsedElsewhere > 0)
		{
			// This project takes up space only. Its scientists are set directly and do not come
			// off the base's free ones, so both limits can be chosen separately.
			other = new ResearchJob(topic("THEORY"));
			other->setAssigned(c.labsUsedElsewhere);
			base.addResearch(other);
		}
		ResearchInfoState *info = openTopic("COST_100");
		if (c.button != 0)
			clickButton(*info, c.more ? info->getIncreaseButton() : info->getDecreaseButton(), c.button);
		else
			notch(*info, 60, 45, c.more);
		// The button is cast to int because a Uint8 would be printed as a character.
		EXPECT_EQ(info->getProject()->getAssigned(), c.assigned) << c.free << " " << int(c.button) << " " << c.wheel;
		EXPECT_EQ(base.getScientists(), c.left) << c.free << " " << int(c.button) << " " << c.wheel;
		EXPECT_EQ(info->getFreeScientists()->getText(), figure("STR_SCIENTISTS_AVAILABLE_UC", c.left));
		EXPECT_EQ(info->getProjectScientists()->getText(), figure("STR_SCIENTISTS_ALLOCATED", c.assigned));
		// Ends the project so that its scientists do not take up laboratory space in the next
		// case.
		info->cancelProject();
		if (other != nullptr)
		{
			// Taken off the base before it is deleted, so the base is not left with a dangling
			// pointer.
			base.removeResearch(other);
			delete other;
		}
	}
}

TEST_F(ResearchScreensTest, ARightClickOnDecreaseReturnsAllAndCancellingLosesThePointsSpent)
{
	ResearchInfoState *info = openTopic("COST_100");
	clickButton(*info, info->getIncreaseButton(), SDL_BUTTON_RIGHT);
	ResearchJob *project = info->getProject();
	// Points are put in by hand so that there is something to lose when the project is cancelled.
	project->setSpent(40);
	clickButton(*info, info->getDecreaseButton(), SDL_BUTTON_RIGHT);
	EXPECT_EQ(project->getAssigned(), 0);
	EXPECT_EQ(alpha()->getScientists(), 10);
	clickButton(*info, info->getIncreaseButton(), SDL_BUTTON_RIGHT);
	// Popping the state directly bypasses both buttons: the project stays on the base with its ten
	// scientists, as if it had been started.
	game->popState();

	// Reopened as a running project: Escape only closes, cancel ends it.
	ResearchInfoState *running = show(new ResearchInfoState(alpha(), project));
	EXPECT_EQ(running->getCancelButton()->getTextWidget()->getText(), tr("STR_CANCEL_PROJECT"));
	key(*running, SDLK_ESCAPE);
	ASSERT_EQ(alpha()->getResearch()->size(), 1u);
	// Opened from the job and not from the topic, the screen shows the same project again.
	// Cancelling it empties the base's list and gives all ten scientists back.
	running = show(new ResearchInfoState(alpha(), project));
	press(*running, running->getCancelButton());
	EXPECT_TRUE(alpha()->getResearch()->empty());
	EXPECT_EQ(alpha()->getScientists(), 10);
	// The topic starts again from nothing.
	ResearchInfoState *again = openTopic("COST_100");
	EXPECT_EQ(again->getProject()->getSpent(), 0);
	key(*again, SDLK_ESCAPE);
	EXPECT_TRUE(alpha()->getResearch()->empty()) << "Escape cancels a new topic";
}

TEST_F(ResearchScreensTest, ALiveAlienIsTakenOnOpeningAndGivenBackOnCancelAPlainItemOnlyWhenSpent)
{
	ItemStock &stores = *alpha()->getItems();
	stores.addItem("LIVE_ALIEN", 2);
	stores.addItem("CRATE", 2);
	// With 2 in stock, 1 while the screen is open means that the item was taken on opening. The
	// live alien is taken whatever the option says, the crate only when researched items are
	// spent.
	const struct
	{
		const char *topic;
		bool spend;
		int whileOpen;
	} cases[] = {{"LIVE_ALIEN", false, 1}, {"LIVE_ALIEN", true, 1}, {"CRATE", false, 2}, {"CRATE", true, 1}};
	for (const auto &c : cases)
	{
		Options::spendResearchedItems = c.spend;
		ResearchInfoState *info = openTopic(c.topic);
		EXPECT_EQ(stores.getItem(c.topic), c.whileOpen) << c.topic << " " << c.spend;
		press(*info, info->getCancelButton());
		// Each case has to end at 2 again, as the next one with the same item starts from that
		// number.
		EXPECT_EQ(stores.getItem(c.topic), 2) << c.topic << " " << c.spend;
	}
}

TEST_F(ResearchScreensTest, ANewProjectCostsHalfToOneAndAHalfTimesItsTopicWithoutWrapping)
{
	// The limits are half and one and a half times the topic's cost, rounded down: a cost of 1
	// gives 0 to 1. COSTLY stands at 20000000, where a product such as 20000000 * 150 would no
	// longer fit into 32 bits.
	const struct
	{
		const char *topic;
		long long low, high;
	} cases[] = {{"COST_100", 50, 150}, {"COST_1", 0, 1}, {"COSTLY", 10000000, 30000000}};
	for (const auto &c : cases)
	{
		// A fixed seed makes the forty draws the same in every run, so the check that they are not
		// all equal cannot fail by chance.
		RNG::setSeed(12345);
		std::vector<int> costs;
		for (int i = 0; i < 40; ++i)
		{
			ResearchInfoState *info = openTopic(c.topic);
			costs.push_back(info->getProject()->getCost());
			// Without this the topic would already be running when it is opened again in the next
			// round.
			info->cancelProject();
		}
		const auto [least, most] = std::minmax_element(costs.begin(), costs.end());
		EXPECT_GE(*least, c.low) << c.topic;
		EXPECT_LE(*most, c.high) << c.topic;
		EXPECT_LT(*least, *most) << c.topic << ": a new draw at each opening";
	}
}

TEST_F(ResearchScreensTest, TheNewProjectListOffersOnlyTopicsWithoutRequirements)
{
	game->getCampaign()->getDiscoveredResearch().push_back(topic("THEORY"));
	game->getCampaign()->getDiscoveredResearch().push_back(topic("COST_1"));
	std::vector<const RuleResearch *> startable;
	game->getCampaign()->listStartableResearch(alpha(), rules(), startable);
	// Makes sure that the campaign itself would allow GATED. Only then does its absence from the
	// list show that the screen leaves it out.
	ASSERT_NE(std::find(startable.begin(), startable.end(), topic("GATED")), startable.end());
	auto *list = show(new NewResearchListState(alpha()));
	open(*list);
	const std::vector<std::wstring> offered = rows(list->getList());
	EXPECT_FALSE(lists(offered, tr("GATED")));
	EXPECT_TRUE(lists(offered, tr("COST_100")));
	// One row for each topic, so that a row's number can serve as the index of its topic.
	EXPECT_EQ(offered.size(), list->getTopics().size());
}

TEST_F(ResearchScreensTest, ALaboratoryLeadsToTheResearchWhereANewTopicStartsWithNobody)
{
	BasescapeState *base = show(new BasescapeState(alpha(), nullptr));
	// The middle of the map square in column 3, row 2: squares are 32 pixels wide and the map
	// begins 8 pixels below the top.
	clickAt(*base, 3 * 32 + 16, 8 + 2 * 32 + 16, SDL_BUTTON_RIGHT);
	auto *research = topAs<ResearchState>();
	ASSERT_NE(research, nullptr);
	EXPECT_EQ(research->getList()->getRows(), 0u);

	press(*research, research->getNewProjectButton());
	auto *list = topAs<NewResearchListState>();
	ASSERT_NE(list, nullptr);
	settle();
	open(*list);
	EXPECT_TRUE(lists(rows(list->getList()), tr("THEORY")));
	EXPECT_FALSE(lists(rows(list->getList()), tr("LIVE_ALIEN")));
	// The alien arrives while the list is already open, and the list has to offer it without being
	// opened again.
	alpha()->getItems()->addItem("LIVE_ALIEN", 1);
	settle();
	const std::vector<std::wstring> offered = rows(list->getList());
	const auto found = std::find(offered.begin(), offered.end(), tr("LIVE_ALIEN"));
	ASSERT_NE(found, offered.end());

	TextList *topics = list->getList();
	const unsigned row = static_cast<unsigned>(found - offered.begin());
	clickAt(*list, topics->getX() + 60, topics->getY() + topics->getRowY(row) + 2);
	auto *info = topAs<ResearchInfoState>();
	ASSERT_NE(info, nullptr);
	// Picking the row has opened the project, which took the only alien out of the stores before
	// anything was started.
	EXPECT_EQ(alpha()->getItems()->getItem("LIVE_ALIEN"), 0);
	clickButton(*info, info->getIncreaseButton());
	clickButton(*info, info->getIncreaseButton());
	press(*info, info->getStartButton());
	settle();
	EXPECT_FALSE(lists(rows(list->getList()), tr("LIVE_ALIEN"))) << "started already";
	press(*list, list->getOkButton());
	// settle gives back the state that is on top afterwards, here the project list that was
	// waiting below.
	ASSERT_EQ(settle(), research);

	ASSERT_EQ(research->getList()->getRows(), 1u);
	EXPECT_EQ(research->getList()->getCellText(0), tr("LIVE_ALIEN"));
	// Two clicks assigned 2 of the 10 scientists, which leaves 8 free and 8 of the 10 laboratory
	// places.
	EXPECT_EQ(research->getList()->getCell(0, 1)->getText(), L"2");
	EXPECT_EQ(research->getList()->getCell(0, 2)->getText(), tr(alpha()->getResearch()->at(0)->getProgressWord()));
	EXPECT_EQ(research->getFreeScientists()->getText(), figure("STR_SCIENTISTS_AVAILABLE", 8));
	EXPECT_EQ(research->getAllocatedScientists()->getText(), figure("STR_SCIENTISTS_ALLOCATED", 2));
	EXPECT_EQ(research->getFreeSpace()->getText(), figure("STR_LABORATORY_SPACE_AVAILABLE", 8));

	// A project started with nobody shows no progress; its row opens it again.
	press(*research, research->getNewProjectButton());
	settle();
	list = topAs<NewResearchListState>();
	ASSERT_NE(list, nullptr);
	open(*list);
	const std::vector<std::wstring> now = rows(list->getList());
	const unsigned theory = static_cast<unsigned>(std::find(now.begin(), now.end(), tr("THEORY")) - now.begin());
	clickAt(*list, list->getList()->getX() + 60, list->getList()->getY() + list->getList()->getRowY(theory) + 2);
	info = topAs<ResearchInfoState>();
	ASSERT_NE(info, nullptr);
	press(*info, info->getStartButton());
	press(*list, list->getOkButton());
	settle();
	ASSERT_EQ(research->getList()->getRows(), 2u);
	EXPECT_EQ(research->getList()->getCell(1, 2)->getText(), tr("STR_NONE"));
	TextList *projects = research->getList();
	clickAt(*research, projects->getX() + 20, projects->getY() + projects->getRowY(1) + 2);
	info = topAs<ResearchInfoState>();
	ASSERT_NE(info, nullptr);
	// The same job and not a copy, so changes made on the screen reach the running project.
	EXPECT_EQ(info->getProject(), alpha()->getResearch()->at(1));
	EXPECT_EQ(info->getStartButton()->getTextWidget()->getText(), tr("STR_OK"));
}

TEST_F(ResearchScreensTest, TheBaseScreensResearchButtonOpensTheResearch)
{
	BasescapeState *base = show(new BasescapeState(alpha(), nullptr));
	press(*base, base->getResearchButton());
	EXPECT_NE(topAs<ResearchState>(), nullptr);
	// Escape closes only the research screen; the base screen was underneath all the time.
	key(*top(), SDLK_ESCAPE);
	EXPECT_EQ(top(), base);
}

}
