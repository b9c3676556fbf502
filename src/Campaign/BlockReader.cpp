#include "BlockReader.h"
#include <cstring>
#include <utility>

namespace Orvane
{

namespace
{

/// Scalars this long or longer go to the library (it limits keys to 1024 characters).
const size_t MAX_SCALAR = 1000;
/// Collections nested deeper go to the library, which has its own limit: the reader's
/// recursion stays small whatever the text.
const int MAX_DEPTH = 64;

bool isWordStart(unsigned char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// The characters a plain word may hold after its first, besides UTF-8.
bool isWordChar(unsigned char c)
{
	return isWordStart(c) || c == ' ' || c == '.' || c == '-' || c == '+' || c == '(' || c == ')' || c == '/'
		|| c == '\'' || c == '=';
}

/// The length of the UTF-8 sequence at p (0 when it is none, or a code point that YAML
/// treats apart: C1 controls, the no-break space, the line and paragraph separators and
/// the byte order mark).
size_t utf8Length(const unsigned char *p, const unsigned char *end)
{
	size_t length;
	unsigned code;
	if (p[0] >= 0xC2 && p[0] <= 0xDF)
	{
		length = 2;
		code = p[0] & 0x1F;
	}
	else if (p[0] >= 0xE0 && p[0] <= 0xEF)
	{
		length = 3;
		code = p[0] & 0x0F;
	}
	else if (p[0] >= 0xF0 && p[0] <= 0xF4)
	{
		length = 4;
		code = p[0] & 0x07;
	}
	else
		return 0;
	if (size_t(end - p) < length)
		return 0;
	for (size_t i = 1; i < length; ++i)
	{
		if ((p[i] & 0xC0) != 0x80)
			return 0;
		code = (code << 6) | (p[i] & 0x3F);
	}
	const unsigned lowest[] = {0, 0, 0x80, 0x800, 0x10000};
	if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
		return 0;
	if (code <= 0xA0 || code == 0x2028 || code == 0x2029 || code == 0xFEFF)
		return 0;
	return length;
}

class Reader
{
public:
	explicit Reader(const std::string &text)
		: _text(text), _begin(reinterpret_cast<const unsigned char *>(text.data())), _size(text.size())
	{
	}

	bool read(size_t documents, std::vector<SaveNode> &out)
	{
		if (!startLine(0))
			return false;
		SaveNode header;
		if (!document(header))
			return false;
		std::vector<SaveNode> read;
		read.push_back(std::move(header));
		if (documents > 1)
		{
			// The writer's two documents and nothing else.
			if (!separator() || !startLine(_lineEnd + 1))
				return false;
			SaveNode body;
			if (!document(body) || _pos != _size)
				return false;
			read.push_back(std::move(body));
		}
		else if (_pos != _size && !separator())
			return false;
		out = std::move(read);
		return true;
	}

private:
	const std::string &_text;
	const unsigned char *_begin;
	size_t _size;
	/// The place read next, its line (counted from 0) and where that line starts and ends.
	size_t _pos = 0;
	int _line = 0;
	size_t _lineStart = 0, _lineEnd = 0;
	/// The indent of the line at _pos, when it is at the line's first character.
	size_t _indent = 0;
	/// The lists and maps open around _pos.
	int _depth = 0;

	/// Counts a collection open while it is read.
	struct Nested
	{
		int &depth;
		explicit Nested(int &counter) : depth(++counter) {}
		~Nested() { --depth; }
	};

	YAML::Mark mark() const
	{
		YAML::Mark mark;
		mark.pos = int(_pos);
		mark.line = _line;
		mark.column = int(_pos - _lineStart);
		return mark;
	}

	/// Moves to the line starting at start, past its indent. False for a line the reader
	/// does not read: empty, blank, with a tab or a carriage return, or the last line
	/// without its line feed.
	bool startLine(size_t start)
	{
		if (start != 0)
			++_line;
		_lineStart = start;
		const void *feed = start < _size ? std::memchr(_begin + start, '\n', _size - start) : nullptr;
		if (!feed)
			return false;
		_lineEnd = size_t(static_cast<const unsigned char *>(feed) - _begin);
		_pos = start;
		while (_pos < _lineEnd && _begin[_pos] == ' ')
			++_pos;
		_indent = _pos - start;
		if (_pos == _lineEnd)
			return false;
		for (size_t i = _pos; i < _lineEnd; ++i)
			if (_begin[i] == '\t' || _begin[i] == '\r')
				return false;
		return true;
	}

	/// Past the end of the current line: the next one, or the end of the text. False when
	/// the next line is one the reader does not read.
	bool nextLine()
	{
		if (_lineEnd + 1 == _size)
		{
			_pos = _size;
			++_line;
			return true;
		}
		return startLine(_lineEnd + 1);
	}

	bool atEnd() const { return _pos == _size; }

	/// The line at _pos is "---" alone.
	bool separator() const
	{
		return !atEnd() && _indent == 0 && _lineEnd - _lineStart == 3 && _text.compare(_lineStart, 3, "---") == 0;
	}

	/// A document: a map at the start of a line with no indent.
	bool document(SaveNode &node)
	{
		if (_indent != 0 || separator() || startsItem())
			return false;
		return map(node, 0) && (atEnd() || _indent == 0);
	}

	bool startsItem() const { return _begin[_pos] == '-' && _pos + 1 < _lineEnd && _begin[_pos + 1] == ' '; }

	/// The entries of a map at column `column`, the first at _pos; ends at the end of the
	/// text or on a line with less indent (which the caller checks).
	bool map(SaveNode &node, size_t column)
	{
		const Nested nested(_depth);
		if (_depth > MAX_DEPTH)
			return false;
		node = SaveNode(SaveNode::MAP, mark());
		for (;;)
		{
			SaveNode key;
			if (!scalar(key) || _pos >= _lineEnd || _begin[_pos] != ':')
				return false;
			++_pos;
			node.append(std::move(key));
			node.append(SaveNode());
			SaveNode &value = node.back();
			if (_pos == _lineEnd)
			{
				// The value is a block of its own on the next lines, two spaces in.
				if (!nextLine() || atEnd() || _indent != column + 2)
					return false;
				if (!block(value, column + 2))
					return false;
			}
			else
			{
				if (_begin[_pos] != ' ')
					return false;
				++_pos;
				if (!inlineValue(value) || !nextLine())
					return false;
			}
			if (atEnd() || _indent < column || separator())
				return true;
			if (_indent != column || startsItem())
				return false;
		}
	}

	/// The entries of a list at column `column`, the first at _pos.
	bool list(SaveNode &node, size_t column)
	{
		const Nested nested(_depth);
		if (_depth > MAX_DEPTH)
			return false;
		node = SaveNode(SaveNode::SEQUENCE, mark());
		for (;;)
		{
			if (!startsItem())
				return false;
			_pos += 2;
			if (_begin[_pos] == ' ')
				return false;
			node.append(SaveNode());
			SaveNode &item = node.back();
			if (startsItem())
			{
				if (!list(item, column + 2))
					return false;
			}
			else if (startsEntry())
			{
				if (!map(item, column + 2))
					return false;
			}
			else if (!inlineValue(item) || !nextLine())
				return false;
			if (atEnd() || _indent < column)
				return true;
			if (_indent != column || separator())
				return false;
		}
	}

	/// A block at the start of a line: a list, [] or {} alone, or a map.
	bool block(SaveNode &node, size_t column)
	{
		if (startsItem())
			return list(node, column);
		if (_lineEnd - _pos == 2 && (_begin[_pos] == '[' || _begin[_pos] == '{'))
			return inlineValue(node) && nextLine();
		return map(node, column);
	}

	/// The item at _pos is a key: a scalar followed by ':'.
	bool startsEntry()
	{
		const size_t pos = _pos;
		SaveNode ignored;
		const bool entry = scalar(ignored) && _pos < _lineEnd && _begin[_pos] == ':';
		_pos = pos;
		return entry;
	}

	/// A value that ends its line: a scalar, [] or {}.
	bool inlineValue(SaveNode &node)
	{
		if (_lineEnd - _pos == 2 && _begin[_pos] == '[' && _begin[_pos + 1] == ']')
			node = SaveNode(SaveNode::SEQUENCE, mark());
		else if (_lineEnd - _pos == 2 && _begin[_pos] == '{' && _begin[_pos + 1] == '}')
			node = SaveNode(SaveNode::MAP, mark());
		else
			return scalar(node) && _pos == _lineEnd;
		_pos = _lineEnd;
		return true;
	}

	/// A plain word or a quoted text at _pos; the null words give a null.
	bool scalar(SaveNode &node)
	{
		const YAML::Mark start = mark();
		const unsigned char *end = _begin + _lineEnd;
		const unsigned char *p = _begin + _pos;
		std::string text;
		if (*p == '"')
		{
			++p;
			for (;;)
			{
				if (p == end)
					return false;
				if (*p == '"')
					break;
				if (*p == '\\')
				{
					if (p + 1 == end || (p[1] != '"' && p[1] != '\\'))
						return false;
					text += char(p[1]);
					p += 2;
				}
				else if (*p >= 0x20 && *p < 0x7F)
					text += char(*p++);
				else if (const size_t length = utf8Length(p, end))
				{
					text.append(reinterpret_cast<const char *>(p), length);
					p += length;
				}
				else
					return false;
			}
			++p;
			if (p != end && *p != ':')
				return false;
			_pos = size_t(p - _begin);
			if (text.size() >= MAX_SCALAR)
				return false;
			node = SaveNode(std::move(text), start);
			return true;
		}
		// A word starts with a letter (UTF-8 included), a digit or '_', or is a number
		// with a sign.
		const unsigned char *first = p;
		const bool number = *p == '-' && p + 1 != end && ((p[1] >= '0' && p[1] <= '9') || p[1] == '.');
		if (*p >= 0x80)
		{
			const size_t length = utf8Length(p, end);
			if (!length)
				return false;
			p += length;
		}
		else if (isWordStart(*p) || number || *p == '~')
			++p;
		else
			return false;
		while (p != end && *p != ':')
		{
			if (*p < 0x80)
			{
				if (!isWordChar(*p) || (*p == ' ' && p[-1] == ' '))
					return false;
				++p;
			}
			else if (const size_t length = utf8Length(p, end))
				p += length;
			else
				return false;
		}
		if (p[-1] == ' ' || size_t(p - first) >= MAX_SCALAR)
			return false;
		text.assign(reinterpret_cast<const char *>(first), size_t(p - first));
		if (*first == '~' && text.size() > 1)
			return false;
		_pos = size_t(p - _begin);
		if (text == "~" || text == "null" || text == "Null" || text == "NULL")
			node = SaveNode(SaveNode::NUL, start);
		else
			node = SaveNode(std::move(text), start);
		return true;
	}
};

}

bool BlockReader::read(const std::string &text, size_t documents, std::vector<SaveNode> &out)
{
	return documents > 0 && Reader(text).read(documents, out);
}

}
