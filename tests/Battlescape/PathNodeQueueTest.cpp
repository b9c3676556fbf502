#include <gtest/gtest.h>
#include <vector>
#include "Battlescape/PathNode.h"
#include "Battlescape/PathNodeQueue.h"

using namespace Orvane;

namespace
{

std::vector<PathNode> nodes(int count)
{
	std::vector<PathNode> made;
	for (int i = 0; i < count; ++i)
		made.emplace_back(Position(i, 0, 0));
	return made;
}

/// The x of each node as the queue gives them up, dead entries left out.
std::vector<int> drain(PathNodeQueue &queue)
{
	std::vector<int> order;
	while (!queue.empty())
	{
		PathNode *node = queue.pop();
		queue.dropDead();
		if (node != nullptr)
			order.push_back(node->getPosition().x);
	}
	return order;
}

}

TEST(PathNodeQueue, CheapestFirstAndTiesByTheHolesWay)
{
	std::vector<PathNode> n = nodes(8);
	PathNodeQueue queue;
	for (int priority : {7, 3, 9, 1, 3, 8})
		queue.push(&n[size_t(queue.size())], priority);
	EXPECT_EQ(drain(queue), (std::vector<int>{3, 1, 4, 0, 5, 2}));

	// Four equals: the hole left at the root takes the right child unless the left one is
	// cheaper, so the third comes out before the second.
	for (int i = 0; i < 4; ++i)
		queue.push(&n[size_t(i)], 5);
	EXPECT_EQ(drain(queue), (std::vector<int>{0, 2, 1, 3}));
	// Six equals, and the last entry rising back into the hole.
	for (int i = 0; i < 6; ++i)
		queue.push(&n[size_t(i)], i == 5 ? 4 : 6);
	EXPECT_EQ(drain(queue), (std::vector<int>{5, 0, 2, 4, 1, 3}));
}

TEST(PathNodeQueue, DeadEntriesGoWhenTheyReachTheTop)
{
	std::vector<PathNode> n = nodes(4);
	PathNodeQueue queue;
	const int first = queue.push(&n[0], 5);
	queue.push(&n[1], 6);
	const int third = queue.push(&n[2], 7);
	// Cheaper now: queued again, its old entry dead.
	queue.kill(first);
	queue.push(&n[0], 2);
	queue.kill(third);
	EXPECT_EQ(queue.size(), 4u);
	EXPECT_EQ(queue.pop(), &n[0]);
	queue.dropDead();
	// The dead entry of n[0] was on top after the pop and has gone; n[2]'s waits deeper.
	EXPECT_EQ(queue.size(), 2u);
	EXPECT_EQ(queue.topPriority(), 6);
	EXPECT_EQ(queue.pop(), &n[1]);
	queue.dropDead();
	EXPECT_TRUE(queue.empty());

	// Freed entry numbers are reused.
	const int again = queue.push(&n[3], 1);
	EXPECT_LE(again, 3);
	queue.clear();
	EXPECT_TRUE(queue.empty());
}
