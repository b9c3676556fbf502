#include "BlockReader.h"
#include <cstring>
#include <utility>

namespace Orvane
{

namespace
{

/// Keys this long or longer in the text go to the library, which limits keys to 1024
/// characters. Values have no such limit (the battle's tile block is a long one).
const size_t MAX_KEY = 1000;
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

/// The value of `digits` hexadecimal digits at p, or false.
bool hexValue(const unsigned char *p, int digits, unsigned &value)
{
	value = 0;
	for (int i = 0; i < digits; ++i)
	{
		const unsigned char c = p[i];
		unsigned digit;
		if (c >= '0' && c <= '9')
			digit = c - '0';
		else if (c >= 'a' && c <= 'f')
			digit = c - 'a' + 10;
		else if (c >= 'A' && c <= 'F')
			digit = c - 'A' + 10;
		else
			return false;
		value = (value << 4) | digit;
	}
	return true;
}

void appendUtf8(std::string &text, unsigned code)
{
	if (code < 0x80)
		text += char(code);
	else if (code < 0x800)
	{
		text += char(0xC0 | (code >> 6));
		text += char(0x80 | (code & 0x3F));
	}
	else if (code < 0x10000)
	{
		text += char(0xE0 | (code >> 12));
		text += char(0x80 | ((code >> 6) & 0x3F));
		text += char(0x80 | (code & 0x3F));
	}
	else
	{
		text += char(0xF0 | (code >> 18));
		text += char(0x80 | ((code >> 12) & 0x3F));
		text += char(0x80 | ((code >> 6) & 0x3F));
		text += char(0x80 | (code & 0x3F));
	}
}

/// Where a scalar stands: a map's key, a value that ends its line, or an item of a list
/// in brackets.
enum Place
{
	KEY,
	VALUE,
	FLOW
};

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
			if (!scalar(key, KEY) || _pos >= _lineEnd || _begin[_pos] != ':')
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
		const bool entry = scalar(ignored, KEY) && _pos < _lineEnd && _begin[_pos] == ':';
		_pos = pos;
		return entry;
	}

	/// A value that ends its line: a scalar, a list in brackets, {}, or a quoted text
	/// tagged as binary (the tag changes nothing in the tree the loaders read).
	bool inlineValue(SaveNode &node)
	{
		const unsigned char c = _begin[_pos];
		if (c == '[')
			return flowList(node) && _pos == _lineEnd;
		if (c == '{')
		{
			if (_lineEnd - _pos != 2 || _begin[_pos + 1] != '}')
				return false;
			node = SaveNode(SaveNode::MAP, mark());
			_pos = _lineEnd;
			return true;
		}
		if (c == '!')
		{
			static const char BINARY[] = "!!binary \"";
			const size_t tag = sizeof(BINARY) - 2;
			if (_lineEnd - _pos <= tag || std::memcmp(_begin + _pos, BINARY, tag + 1) != 0)
				return false;
			// The library marks a tagged node where its tag starts.
			const YAML::Mark start = mark();
			_pos += tag;
			std::string text;
			if (!quoted(text, VALUE) || _pos != _lineEnd)
				return false;
			node = SaveNode(std::move(text), start);
			return true;
		}
		return scalar(node, VALUE) && _pos == _lineEnd;
	}

	/// A list in brackets at _pos, items parted by ", ", all on one line: numbers, words,
	/// quoted texts and lists in brackets again.
	bool flowList(SaveNode &node)
	{
		const Nested nested(_depth);
		if (_depth > MAX_DEPTH)
			return false;
		node = SaveNode(SaveNode::SEQUENCE, mark());
		++_pos;
		if (_pos < _lineEnd && _begin[_pos] == ']')
		{
			++_pos;
			return true;
		}
		for (;;)
		{
			if (_pos >= _lineEnd)
				return false;
			node.append(SaveNode());
			SaveNode &item = node.back();
			if (_begin[_pos] == '[' ? !flowList(item) : !scalar(item, FLOW))
				return false;
			if (_pos >= _lineEnd)
				return false;
			if (_begin[_pos] == ']')
			{
				++_pos;
				return true;
			}
			if (_begin[_pos] != ',' || _pos + 1 >= _lineEnd || _begin[_pos + 1] != ' ')
				return false;
			_pos += 2;
		}
	}

	/// Whether a scalar may end at p: a key before its ':', a value at the end of its
	/// line or before a ':' (which the caller refuses), an item before ',' or ']'.
	static bool endsScalar(const unsigned char *p, const unsigned char *end, Place place)
	{
		if (place == FLOW)
			return p != end && (*p == ',' || *p == ']');
		return p == end || *p == ':';
	}

	/// The double-quoted text at _pos, with the escapes the writer gives: \" \\ \b \t \n
	/// \f \r and the code points \xXX, \uXXXX and \UXXXXXXXX, as UTF-8.
	bool quoted(std::string &text, Place place)
	{
		const unsigned char *end = _begin + _lineEnd;
		const unsigned char *p = _begin + _pos + 1;
		for (;;)
		{
			// Runs of plain characters go in whole: the tile block is one long run.
			const unsigned char *run = p;
			while (p != end && *p >= 0x20 && *p <= 0x7F && *p != '"' && *p != '\\')
				++p;
			text.append(reinterpret_cast<const char *>(run), size_t(p - run));
			if (p == end)
				return false;
			if (*p == '"')
				break;
			if (*p == '\\')
			{
				if (p + 1 == end)
					return false;
				int digits = 0;
				switch (p[1])
				{
				case '"': text += '"'; break;
				case '\\': text += '\\'; break;
				case 'b': text += '\b'; break;
				case 't': text += '\t'; break;
				case 'n': text += '\n'; break;
				case 'f': text += '\f'; break;
				case 'r': text += '\r'; break;
				case 'x': digits = 2; break;
				case 'u': digits = 4; break;
				case 'U': digits = 8; break;
				default: return false;
				}
				p += 2;
				if (digits > 0)
				{
					unsigned code;
					if (end - p < digits || !hexValue(p, digits, code) || code > 0x10FFFF
						|| (code >= 0xD800 && code <= 0xDFFF))
						return false;
					appendUtf8(text, code);
					p += digits;
				}
			}
			else if (const size_t length = utf8Length(p, end))
			{
				text.append(reinterpret_cast<const char *>(p), length);
				p += length;
			}
			else
				return false;
		}
		++p;
		if (!endsScalar(p, end, place))
			return false;
		_pos = size_t(p - _begin);
		return true;
	}

	/// A plain word or a quoted text at _pos; the null words give a null.
	bool scalar(SaveNode &node, Place place)
	{
		const YAML::Mark start = mark();
		const unsigned char *end = _begin + _lineEnd;
		const unsigned char *p = _begin + _pos;
		std::string text;
		if (*p == '"')
		{
			if (!quoted(text, place) || (place == KEY && _pos - size_t(p - _begin) >= MAX_KEY))
			{
				_pos = size_t(p - _begin);
				return false;
			}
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
		while (!endsScalar(p, end, place))
		{
			if (p == end)
				return false;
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
		if (p[-1] == ' ' || (place == KEY && size_t(p - first) >= MAX_KEY))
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
