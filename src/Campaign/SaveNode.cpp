/*
 * Turns save text into trees of SaveNode and answers lookups and conversions on them.
 * parseDocuments tries BlockReader first and falls back to the YAML library, whose parser events
 * TreeBuilder assembles into the same kind of tree. Conversions take the plain forms themselves
 * and leave the rest to the library. A lookup that succeeds refers into the tree, so the tree must
 * outlive it, while a missing key gives a node shared by all lookups of that key in the thread.
 */
#include "SaveNode.h"
#include "BlockReader.h"
#include <limits>
#include <map>
#include <sstream>
#include <string_view>
#include <yaml-cpp/eventhandler.h>
#include "Engine/Exception.h"

namespace Orvane
{

namespace
{

/// The undefined nodes that lookups of missing keys give, one per key, so that an error
/// can name the key as the YAML library's does.
const SaveNode &missing(const char *key)
{
	// Each thread has its own map, so no lock is needed. A std::map never moves its nodes, so
	// references handed out earlier stay good as keys are added.
	static thread_local std::map<std::string, SaveNode, std::less<>> nodes;
	auto found = nodes.find(std::string_view(key));
	if (found == nodes.end())
		found = nodes.emplace(key, SaveNode::undefined(key)).first;
	return found->second;
}

/// A whole number of at most 9 digits in plain decimal, the form saves write: read here.
/// Any other form goes to the YAML library, which decides.
template <typename T>
bool plainDecimal(const std::string &text, T &value)
{
	const size_t size = text.size();
	const bool negative = size > 0 && text[0] == '-';
	const size_t first = negative ? 1 : 0;
	// Nine digits cannot overflow the sum below. A leading zero, as in "010", is left to the
	// library, but a lone "0" is taken.
	if (size == first || size - first > 9 || (text[first] == '0' && size - first > 1))
		return false;
	// A minus sign on an unsigned type, and "-0", are also left to the library.
	if (negative && (std::numeric_limits<T>::min() == 0 || text[first] == '0'))
		return false;
	long long read = 0;
	for (size_t i = first; i < size; ++i)
	{
		if (text[i] < '0' || text[i] > '9')
			return false;
		read = read * 10 + (text[i] - '0');
	}
	if (negative)
		read = -read;
	// Values from zero up are compared as unsigned, because the maximum of unsigned long may not
	// fit in a long long.
	if (read < 0 ? read < (long long)std::numeric_limits<T>::min()
				 : (unsigned long long)read > (unsigned long long)std::numeric_limits<T>::max())
		return false;
	value = T(read);
	return true;
}

template <typename T>
bool decodeNumber(SaveNode::Kind kind, const std::string &text, T &value)
{
	if (kind != SaveNode::SCALAR)
		return false;
	// plainDecimal writes the value only on success, so the library starts from an untouched one.
	if (plainDecimal(text, value))
		return true;
	return YAML::convert<T>::decode(YAML::Node(text), value);
}

}

SaveNode SaveNode::undefined(const char *key)
{
	SaveNode node;
	node._key = key;
	return node;
}

SaveNode::SaveNode(const YAML::Node &node)
{
	// An undefined source leaves the defaults: kind UNDEFINED and an empty key.
	if (!node.IsDefined())
		return;
	_mark = node.Mark();
	switch (node.Type())
	{
	case YAML::NodeType::Null:
		_kind = NUL;
		break;
	case YAML::NodeType::Scalar:
		_kind = SCALAR;
		_scalar = node.Scalar();
		break;
	case YAML::NodeType::Sequence:
		_kind = SEQUENCE;
		_children.reserve(node.size());
		// Each element becomes a SaveNode through this same constructor, so the whole subtree is
		// copied.
		for (const SaveNode &child : node)
			_children.emplace_back(child);
		break;
	case YAML::NodeType::Map:
		_kind = MAP;
		// Keys and values take turns, so n entries fill 2n children. size, keyAt, valueAt and the
		// lookups rely on this pairing.
		_children.reserve(2 * node.size());
		for (YAML::const_iterator i = node.begin(); i != node.end(); ++i)
		{
			_children.emplace_back(i->first);
			_children.emplace_back(i->second);
		}
		break;
	default:
		break;
	}
}

const SaveNode &SaveNode::operator[](const char *key) const
{
	switch (_kind)
	{
	case MAP:
		// Steps over the values, so a value equal to the key is never mistaken for one. With
		// duplicate keys the first wins.
		for (size_t i = 0; i < _children.size(); i += 2)
			if (_children[i]._kind == SCALAR && _children[i]._scalar == key)
				return _children[i + 1];
		break;
	case SCALAR:
		throw YAML::BadSubscript(_mark, key);
	case UNDEFINED:
		// As the library's: nothing can be looked up in what is not there.
		throw YAML::InvalidNode(_key);
	default:
		break;
	}
	return missing(key);
}

const SaveNode *SaveNode::begin() const
{
	if (_kind == MAP && !_children.empty())
		throw YAML::InvalidNode("");
	return _kind == SEQUENCE ? _children.data() : nullptr;
}

const SaveNode *SaveNode::end() const
{
	return _kind == SEQUENCE ? _children.data() + _children.size() : nullptr;
}

bool SaveNode::operator==(const SaveNode &other) const
{
	// The place in the file counts, so equal text at two positions differs. The lookup key does
	// not: undefined nodes for two different keys are equal.
	return _kind == other._kind && _scalar == other._scalar && _mark.pos == other._mark.pos
		&& _mark.line == other._mark.line && _mark.column == other._mark.column && _children == other._children;
}

SaveNode SaveNode::without(const char *key) const
{
	SaveNode copy = *this;
	if (_kind == MAP)
	{
		for (size_t i = 0; i < copy._children.size(); i += 2)
		{
			if (copy._children[i]._kind == SCALAR && copy._children[i]._scalar == key)
			{
				// Key and value go together, or every later pair would be out of step.
				copy._children.erase(copy._children.begin() + i, copy._children.begin() + i + 2);
				break;
			}
		}
	}
	return copy;
}

bool SaveNode::decode(std::string &value) const
{
	// A null read as a string gives the word "null" instead of a conversion error.
	if (_kind == NUL)
		value = "null";
	else if (_kind == SCALAR)
		value = _scalar;
	else
		return false;
	return true;
}

bool SaveNode::decode(bool &value) const
{
	if (_kind != SCALAR)
		return false;
	if (_scalar == "true" || _scalar == "false")
	{
		value = _scalar == "true";
		return true;
	}
	return YAML::convert<bool>::decode(YAML::Node(_scalar), value);
}

bool SaveNode::decode(int &value) const
{
	return decodeNumber(_kind, _scalar, value);
}

bool SaveNode::decode(unsigned &value) const
{
	return decodeNumber(_kind, _scalar, value);
}

bool SaveNode::decode(unsigned long &value) const
{
	return decodeNumber(_kind, _scalar, value);
}

bool SaveNode::decode(double &value) const
{
	return _kind == SCALAR && YAML::convert<double>::decode(YAML::Node(_scalar), value);
}

namespace
{

std::string lineAndColumn(const YAML::Mark &mark)
{
	return "line " + std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1);
}

/// Builds the trees from the parser's events.
class TreeBuilder : public YAML::EventHandler
{
public:
	TreeBuilder(const std::string &fileName, size_t keep) : _fileName(fileName), _keep(keep) {}

	std::vector<SaveNode> documents;

	void OnDocumentStart(const YAML::Mark &start) override
	{
		// _seen is needed because _start begins at position 0, where the first document may
		// rightly start.
		if (_seen && start.pos == _start.pos)
			throw Exception(_fileName + ": unexpected text at " + lineAndColumn(start));
		_seen = true;
		_start = start;
		_open.clear();
	}
	void OnDocumentEnd() override {}
	void OnNull(const YAML::Mark &mark, YAML::anchor_t) override { add(SaveNode(SaveNode::NUL, mark)); }
	void OnAlias(const YAML::Mark &mark, YAML::anchor_t) override
	{
		throw Exception(_fileName + ": an alias at " + lineAndColumn(mark) + "; saves never hold one");
	}
	void OnScalar(const YAML::Mark &mark, const std::string &, YAML::anchor_t, const std::string &value) override
	{
		add(SaveNode(value, mark));
	}
	void OnSequenceStart(const YAML::Mark &mark, const std::string &, YAML::anchor_t, YAML::EmitterStyle::value) override
	{
		// The list is stored first and then opened by its address in the tree, so the events that
		// follow append to it in place.
		_open.push_back(add(SaveNode(SaveNode::SEQUENCE, mark)));
	}
	void OnSequenceEnd() override { _open.pop_back(); }
	void OnMapStart(const YAML::Mark &mark, const std::string &, YAML::anchor_t, YAML::EmitterStyle::value) override
	{
		_open.push_back(add(SaveNode(SaveNode::MAP, mark)));
	}
	void OnMapEnd() override { _open.pop_back(); }

private:
	/// The node, in the list or map open last or as a document of its own.
	SaveNode *add(SaveNode &&node)
	{
		if (!_open.empty())
		{
			_open.back()->append(std::move(node));
			return &_open.back()->back();
		}
		if (documents.size() < _keep)
		{
			// Growing this vector may move the trees, which does no harm because no list or map is
			// open here.
			documents.push_back(std::move(node));
			return &documents.back();
		}
		// A document past those kept is read for its errors only.
		_discarded = std::move(node);
		return &_discarded;
	}

	std::string _fileName;
	size_t _keep;
	bool _seen = false;
	YAML::Mark _start;
	/// The lists and maps being read, innermost last. Each lies in the one before it,
	/// which grows no more until it is closed, so the pointers stay good.
	std::vector<SaveNode *> _open;
	SaveNode _discarded;
};

}

std::vector<SaveNode> parseDocuments(const std::string &text, const std::string &fileName, size_t keep, size_t documents)
{
	std::vector<SaveNode> trees;
	// BlockReader is asked for two documents at most. If it gives false, its trees are dropped and
	// the library reads the text from the start.
	if (BlockReader::read(text, documents < 2 ? documents : 2, trees))
	{
		// Without this test, resize would pad a shorter result with undefined nodes.
		if (trees.size() > keep)
			trees.resize(keep);
		return trees;
	}
	return parseDocumentsWithLibrary(text, fileName, keep, documents);
}

std::vector<SaveNode> parseDocumentsWithLibrary(
	const std::string &text, const std::string &fileName, size_t keep, size_t documents)
{
	std::istringstream in(text);
	YAML::Parser parser(in);
	TreeBuilder builder(fileName, keep);
	// The body is empty because the builder collects the trees as the parser calls it. The loop
	// ends at the count or when no document is left.
	for (size_t i = 0; i < documents && parser.HandleNextDocument(builder); ++i)
	{
	}
	// A member is not moved out by a plain return, so without std::move the trees would be copied.
	return std::move(builder.documents);
}

}
