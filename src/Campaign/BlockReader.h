#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include "SaveNode.h"

namespace Orvane
{

/// Reads YAML documents in the block layout that the campaign's writer gives them, a
/// few times faster than the YAML library's parser: maps and lists one entry a line,
/// two more spaces for each level, plain words or double-quoted texts with the writer's
/// escapes, lists in brackets on one line, {} for an empty map, the binary tag before a
/// quoted text, the documents parted by a line "---". It gives the same trees as the
/// library, marks included, and declines any text with anything else in it: the library
/// reads that one.
class BlockReader
{
public:
	/// The first `documents` documents of the text, or false (out untouched) when the
	/// reader declines the text. With more than one asked for, the text must hold
	/// exactly two.
	static bool read(const std::string &text, size_t documents, std::vector<SaveNode> &out);
};

}
