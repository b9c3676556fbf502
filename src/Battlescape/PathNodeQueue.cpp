/*
 * Orders the open nodes of a path search in a heap of small items that carry an entry number in
 * place of the node, so that a node's entry can be killed by one write to the entry table, without
 * searching or moving the heap.
 */
#include "PathNodeQueue.h"

namespace Orvane
{

void PathNodeQueue::siftUp(size_t hole, Item item)
{
	while (hole > 0)
	{
		const size_t parent = (hole - 1) / 2;
		// An equal parent stays above.
		if (_heap[parent].priority <= item.priority)
			break;
		_heap[hole] = _heap[parent];
		hole = parent;
	}
	_heap[hole] = item;
}

int PathNodeQueue::push(PathNode *node, int priority)
{
	int entry;
	if (!_free.empty())
	{
		entry = _free.back();
		_free.pop_back();
		_entries[size_t(entry)] = node;
	}
	else
	{
		entry = int(_entries.size());
		_entries.push_back(node);
	}
	_heap.push_back(Item{priority, entry});
	siftUp(_heap.size() - 1, _heap.back());
	return entry;
}

PathNode *PathNodeQueue::pop()
{
	const int taken = _heap.front().entry;
	PathNode *node = _entries[size_t(taken)];
	// Emptied as the number goes to the free list, so that a free entry reads like a dead one
	// until push gives it a new node.
	_entries[size_t(taken)] = nullptr;
	_free.push_back(taken);

	const Item last = _heap.back();
	_heap.pop_back();
	const size_t count = _heap.size();
	if (count == 0)
		return node;
	// The hole descends to the bottom, taking the right child unless the left one is
	// cheaper; the former last entry then fills it and rises.
	size_t hole = 0;
	for (;;)
	{
		const size_t left = 2 * hole + 1;
		if (left >= count)
			break;
		const size_t right = left + 1;
		const size_t child = right >= count || _heap[left].priority < _heap[right].priority ? left : right;
		_heap[hole] = _heap[child];
		hole = child;
	}
	siftUp(hole, last);
	return node;
}

void PathNodeQueue::dropDead()
{
	while (!_heap.empty() && _entries[size_t(_heap.front().entry)] == nullptr)
		pop();
}

void PathNodeQueue::clear()
{
	_heap.clear();
	_entries.clear();
	_free.clear();
}

}
