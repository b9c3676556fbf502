#pragma once
#include <cstddef>
#include <vector>

namespace Orvane
{

class PathNode;

/// The open set of a path search: a binary min-heap of entries, each a priority fixed when
/// it is made and a node. A node that becomes cheaper while queued is queued again and its
/// old entry made dead; dead entries are dropped when they reach the top. Which of two
/// entries of equal priority comes first decides between equally cheap paths, so the order
/// of the heap's moves is part of the behaviour.
///
/// Entries are numbered and pooled: a freed number is reused, so that a search allocates
/// nothing once the pool has grown to the size it needs.
class PathNodeQueue
{
public:
	/// Queues the node with the priority; gives the new entry's number.
	int push(PathNode *node, int priority);
	/// Takes the root entry off and frees it: its node, or none when the entry was dead.
	/// The queue must not be empty.
	PathNode *pop();
	/// Makes the entry dead: it stays in the heap until it reaches the top.
	void kill(int entry) { _entries[size_t(entry)] = nullptr; }
	/// Discards dead entries from the top.
	void dropDead();
	bool empty() const { return _heap.empty(); }
	size_t size() const { return _heap.size(); }
	/// The priority of the root entry; the queue must not be empty.
	int topPriority() const { return _heap.front().priority; }
	/// Frees every entry.
	void clear();

private:
	struct Item
	{
		int priority;
		int entry;
	};
	std::vector<Item> _heap;
	/// The node of each entry number; none for a dead or a free entry.
	std::vector<PathNode *> _entries;
	std::vector<int> _free;

	/// Puts the item into the hole and moves it up while its parent's priority is greater.
	void siftUp(size_t hole, Item item);
};

}
