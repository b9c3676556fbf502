/*
 * Follows goods, people and craft on their way to a base: what a transfer counts as, how the hours
 * run down, what the base receives and what is saved. A transfer holds its contents until
 * countDownHour brings the hours to zero, then hands them to the base given in that call. Most
 * tests load from short YAML texts and pass no campaign, which load accepts. Once a soldier or
 * craft is delivered the base owns it, though the transfer object may live on.
 */
#include <gtest/gtest.h>
#include "Campaign/Base.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Campaign/Transfer.h"
#include "SavedRecord.h"
#include "CampaignRules.h"
#include "Engine/Language.h"
#include "Rules/RuleCraft.h"

using namespace Orvane;

namespace
{
/// A saved soldier with the keys a soldier record needs.
const std::string soldierRecord =
	"{id: 3, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC}";

// One row of the table below: the record to load, and the kind and count it should then report.
struct KindCase
{
	std::string yaml;
	TransferKind kind;
	int quantity;
};
}

TEST_F(CampaignRules, TransferKindAndQuantityFollowTheContents)
{
	// The first five rows hold one kind each. A transfer with nothing in it reports itself as a
	// single item, so callers need not expect a special value for an empty one.
	const KindCase cases[] = {
		{"{hours: 1, soldier: " + soldierRecord + "}", TRANSFER_SOLDIER, 1},
		{"{hours: 1, craft: {type: TRANSPORT}}", TRANSFER_CRAFT, 1},
		{"{hours: 1, itemId: CRATE, itemQty: 4}", TRANSFER_ITEM, 4},
		{"{hours: 1, scientists: 5}", TRANSFER_SCIENTIST, 5},
		{"{hours: 1, engineers: 2}", TRANSFER_ENGINEER, 2},
		{"{hours: 1}", TRANSFER_ITEM, 1},
		// Scientists come before engineers for the kind, item quantity first for the count.
		{"{hours: 1, scientists: 3, engineers: 2, itemId: CRATE, itemQty: 7}", TRANSFER_SCIENTIST, 7},
	};
	for (const KindCase &c : cases)
	{
		// A new base for each row keeps what one record loads away from the next.
		Base base(rules.get());
		Transfer transfer(1);
		ASSERT_TRUE(transfer.load(YAML::Load(c.yaml), &base, rules.get(), nullptr)) << c.yaml;
		EXPECT_EQ(transfer.getType(), c.kind) << c.yaml;
		EXPECT_EQ(transfer.getQuantity(), c.quantity) << c.yaml;
	}
}

TEST_F(CampaignRules, TransferDeliversItsContentsWhenTheHoursRunOut)
{
	auto base = makeBase("{lon: 0.5, lat: 0.25, scientists: 1}");
	auto *scientists = new Transfer(2);
	scientists->setScientists(5);
	// The transfer has to be in the base's own list, because the totals and the upkeep below look
	// there for people still on their way.
	base->getTransfers()->push_back(scientists);
	// On their way they already count and cost.
	EXPECT_EQ(base->getTotalScientists(), 6);
	const int costs = base->getMonthlyMaintenance();
	// One scientist at the base and five on the way are each paid 30000, so 180000 in all.
	EXPECT_EQ(costs, 6 * 30000);

	// Two hours were set. The first call leaves one and delivers nothing; the second reaches zero
	// and moves the five scientists over, making six.
	scientists->countDownHour(base.get());
	EXPECT_FALSE(scientists->isDelivered());
	EXPECT_EQ(base->getScientists(), 1);
	scientists->countDownHour(base.get());
	EXPECT_TRUE(scientists->isDelivered());
	EXPECT_EQ(base->getScientists(), 6);

	// These are never put in the base's list: delivery uses just the base passed to countDownHour.
	// The empty one shows that a transfer without contents still ends as delivered.
	Transfer items(1), engineers(1), soldier(1), craft(1), empty(1);
	items.setItems("CRATE", 3);
	engineers.setEngineers(2);
	soldier.setSoldier(new Soldier(rules->getSoldier("KERU"), rules->getArmor("STR_NONE_UC"), nullptr, 9));
	// Created without a base, so the base and position checked below must have been set on
	// arrival.
	craft.setCraft(new Craft(rules->getCraft("TRANSPORT"), nullptr, 4));
	for (Transfer *t : {&items, &engineers, &soldier, &craft, &empty})
	{
		t->countDownHour(base.get());
		EXPECT_TRUE(t->isDelivered());
	}
	EXPECT_EQ(base->getItems()->getItem("CRATE"), 3);
	EXPECT_EQ(base->getEngineers(), 2);
	ASSERT_EQ(base->getSoldiers()->size(), 1u);
	EXPECT_EQ((*base->getSoldiers())[0]->getId(), 9);
	ASSERT_EQ(base->getCrafts()->size(), 1u);
	const Craft *arrived = (*base->getCrafts())[0];
	EXPECT_EQ(arrived->getBase(), base.get());
	EXPECT_DOUBLE_EQ(arrived->getLongitude(), 0.5);
	EXPECT_DOUBLE_EQ(arrived->getLatitude(), 0.25);
	// Its post-flight check-up has run: nothing to repair or rearm, so it refuels.
	EXPECT_EQ(arrived->getStatus(), Craft::REFUELLING);
	// The delivered soldier and craft now belong to the base alone: the transfers going
	// out of scope must leave them be.
}

TEST_F(CampaignRules, TransferLoadDropsUnknownContentsAndIgnoresACraftsDestination)
{
	Base base(rules.get());
	Transfer unknownItem(1), unknownCraft(1);
	EXPECT_FALSE(unknownItem.load(YAML::Load("{hours: 1, itemId: GONE, itemQty: 2}"), &base, rules.get(), nullptr));
	// The soldier in this record is valid, but the unknown craft alone makes the load report
	// false. The caller has to look at the result and drop the transfer.
	EXPECT_FALSE(unknownCraft.load(YAML::Load("{hours: 1, soldier: " + soldierRecord + ", craft: {type: GONE}}"),
		&base, rules.get(), nullptr));

	// No campaign to resolve against: the craft in transit simply has no destination.
	const YAML::Node saved = YAML::Load(
		"{hours: 7, craft: {type: INTERCEPTOR, id: 3, dest: {type: STR_UFO, id: 4, lon: 1, lat: 1}}}");
	Transfer craft(7);
	ASSERT_TRUE(craft.load(saved, &base, rules.get(), nullptr));
	ASSERT_NE(craft.getCraft(), nullptr);
	EXPECT_EQ(craft.getCraft()->getId(), 3);
	EXPECT_FALSE(savedRecord(craft)["craft"]["dest"]);
	// A YAML node is a handle to shared data, so removing the destination from the node passed in
	// would change the caller's document too.
	EXPECT_TRUE(saved["craft"]["dest"]) << "the saved document is left as it was";
}

TEST_F(CampaignRules, TransferSavedFormWritesOneKind)
{
	Base base(rules.get());
	Transfer transfer(1);
	transfer.load(YAML::Load("{hours: 3, itemId: CRATE, itemQty: 2, scientists: 4}"), &base, rules.get(), nullptr);
	YAML::Node saved = savedRecord(transfer);
	EXPECT_EQ(saved["hours"].as<int>(), 3);
	EXPECT_EQ(saved["itemQty"].as<int>(), 2);
	// Items win over scientists when saving, although the kind test above has scientists win in
	// getType. The two orders are separate, and a change to one does not carry over to the other.
	EXPECT_FALSE(saved["scientists"]);
	EXPECT_FALSE(saved["delivered"]);

	Transfer people(1);
	people.setEngineers(3);
	// The single hour runs out, so the transfer is delivered. It keeps its count of three
	// engineers afterwards and still writes it, now with the delivered key, which is left out
	// while it is false.
	people.countDownHour(&base);
	saved = savedRecord(people);
	EXPECT_EQ(saved["engineers"].as<int>(), 3);
	EXPECT_TRUE(saved["delivered"].as<bool>());

	Transfer copy(0);
	ASSERT_TRUE(copy.load(saved, &base, rules.get(), nullptr));
	// Starting from zero hours and no contents, the copy can match just by having read each saved
	// key.
	EXPECT_EQ(YAML::Dump(savedRecord(copy)), YAML::Dump(saved));
	EXPECT_THROW(copy.load(YAML::Load("{hours: soon}"), &base, rules.get(), nullptr), YAML::Exception);
}

TEST_F(CampaignRules, TransferDisplayNameByKind)
{
	Language language;
	Transfer scientists(1), engineers(1), items(1);
	scientists.setScientists(2);
	engineers.setEngineers(2);
	// The Language is empty, so an item shows its bare id while staff show their keys. A soldier's
	// own name below is shown as it is, without a lookup.
	items.setItems("CRATE", 1);
	EXPECT_EQ(scientists.getDisplayName(&language), L"STR_SCIENTISTS");
	EXPECT_EQ(engineers.getDisplayName(&language), L"STR_ENGINEERS");
	EXPECT_EQ(items.getDisplayName(&language), L"CRATE");

	Transfer soldier(1);
	soldier.setSoldier(new Soldier(rules->getSoldier("KERU"), rules->getArmor("STR_NONE_UC"), nullptr, 1));
	soldier.getSoldier()->setName(L"Ada Keller");
	EXPECT_EQ(soldier.getDisplayName(&language), L"Ada Keller");
}
