#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// One node of a YAML document as the campaign's loaders read it: a tree built once,
/// then read in place. Lookups hand out references, never copies. It answers as the YAML
/// library's nodes do (lookups, conversions and their errors), so a record reads the
/// same whichever way it came.
class SaveNode
{
public:
	enum Kind
	{
		UNDEFINED,
		NUL,
		SCALAR,
		SEQUENCE,
		MAP
	};

	/// An undefined node: what a lookup of a missing key gives.
	SaveNode() = default;
	/// A copy of a YAML library node, for the callers that hold one (rule sets, tests).
	SaveNode(const YAML::Node &node);
	SaveNode(Kind kind, const YAML::Mark &mark) : _kind(kind), _mark(mark) {}
	SaveNode(std::string scalar, const YAML::Mark &mark) : _kind(SCALAR), _scalar(std::move(scalar)), _mark(mark) {}

	explicit operator bool() const { return _kind != UNDEFINED; }
	Kind kind() const { return _kind; }
	bool IsNull() const { return _kind == NUL; }
	bool IsScalar() const { return _kind == SCALAR; }
	bool IsSequence() const { return _kind == SEQUENCE; }
	bool IsMap() const { return _kind == MAP; }
	const std::string &Scalar() const { return _scalar; }
	const YAML::Mark &Mark() const { return _mark; }

	/// The entries of a list or a map.
	size_t size() const { return _kind == MAP ? _children.size() / 2 : _kind == SEQUENCE ? _children.size() : 0; }
	/// The value of the first entry of a map with that key; undefined when there is none,
	/// or when this is a list or a null. A scalar, or a node that is not there, has no
	/// entries at all: asking it for one throws, as the library does.
	const SaveNode &operator[](const char *key) const;
	const SaveNode &operator[](const std::string &key) const { return (*this)[key.c_str()]; }
	/// The entries of a list, in order; nothing for a scalar, a null or an undefined node.
	/// A map that has entries is no list: throws.
	const SaveNode *begin() const;
	const SaveNode *end() const;
	/// The key and the value of a map's entry.
	const SaveNode &keyAt(size_t i) const { return _children[2 * i]; }
	const SaveNode &valueAt(size_t i) const { return _children[2 * i + 1]; }

	/// The value as T, or the YAML library's conversion error.
	template <typename T>
	T as() const
	{
		T value;
		if (_kind == UNDEFINED)
			throw YAML::InvalidNode(_key);
		if (!decode(value))
			throw YAML::TypedBadConversion<T>(_mark);
		return value;
	}
	/// The value as T, or the fallback when it is undefined or not of that form.
	template <typename T>
	T as(const T &fallback) const
	{
		T value;
		return _kind != UNDEFINED && decode(value) ? value : fallback;
	}

	/// The same kind, text and place in the file, with the same entries.
	bool operator==(const SaveNode &other) const;
	bool operator!=(const SaveNode &other) const { return !(*this == other); }

	/// The undefined node a lookup of the key gives.
	static SaveNode undefined(const char *key);
	/// A copy of this map without the first entry of that key.
	SaveNode without(const char *key) const;

	/// Building a tree.
	void append(SaveNode &&child) { _children.push_back(std::move(child)); }
	SaveNode &back() { return _children.back(); }

private:
	bool decode(std::string &value) const;
	bool decode(bool &value) const;
	bool decode(int &value) const;
	bool decode(unsigned &value) const;
	bool decode(unsigned long &value) const;
	bool decode(double &value) const;
	template <typename T>
	bool decode(std::vector<T> &values) const
	{
		if (_kind != SEQUENCE)
			return false;
		values.clear();
		for (const SaveNode &child : _children)
			values.push_back(child.as<T>());
		return true;
	}
	template <typename V>
	bool decode(std::map<std::string, V> &values) const
	{
		if (_kind != MAP)
			return false;
		values.clear();
		for (size_t i = 0; i < size(); ++i)
			values[keyAt(i).as<std::string>()] = valueAt(i).as<V>();
		return true;
	}

	Kind _kind = UNDEFINED;
	std::string _scalar;
	/// A list's entries, or a map's keys and values by turns.
	std::vector<SaveNode> _children;
	YAML::Mark _mark = YAML::Mark::null_mark();
	/// For an undefined node: the key it was looked up by.
	std::string _key;
};

/// Builds the trees of a text's YAML documents in one pass of the YAML library's parser.
/// Refuses an alias anywhere (our writer never writes one, and a few nested ones can
/// stand for more objects than memory holds) and a document that starts where the one
/// before it started (the parser stalls so on a ',' where a document's value should
/// begin, handing out empty documents without end). At most `keep` documents are kept;
/// the others are read for their errors only.
/// The block layout of our own writer is read without the library, a few times faster.
std::vector<SaveNode> parseDocuments(const std::string &text, const std::string &fileName, size_t keep, size_t documents);
/// The same, always through the library.
std::vector<SaveNode> parseDocumentsWithLibrary(
	const std::string &text, const std::string &fileName, size_t keep, size_t documents);

}
