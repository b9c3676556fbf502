// Turns the hq rule tables (YAML) into src/Engine/Filters/HqxTables.h.
// The generated header is committed, so this tool is needed only when the rules change:
//   orvane-generate-hq-tables RULES.yaml src/Engine/Filters/HqxTables.h
#include <yaml-cpp/yaml.h>
#include <array>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "Engine/Exception.h"

using namespace Orvane;

namespace
{

struct Mix
{
	int blend = 0, a = 0, b = 0, c = 0;
};

struct Pixel
{
	int testA = 0, testB = 0;
	Mix then, otherwise;
};

struct Rule
{
	std::vector<int> patterns;
	std::vector<Pixel> pixels;
};

/// Colours each blend takes: 0 is a plain copy; 1, 3, 5 and 8 mix two; the rest three.
int colourCount(int blend)
{
	switch (blend)
	{
	case 0:
		return 1;
	case 1:
	case 3:
	case 5:
	case 8:
		return 2;
	default:
		return 3;
	}
}

class Reader
{
public:
	explicit Reader(const std::string &path) : _path(path) {}

	[[noreturn]] void fail(const YAML::Node &node, const std::string &message) const
	{
		std::ostringstream text;
		text << _path;
		if (node.Mark().line >= 0)
			text << ":" << node.Mark().line + 1;
		text << ": " << message;
		throw Exception(text.str());
	}

	int integer(const YAML::Node &node, int low, int high, const std::string &what) const
	{
		int value;
		try
		{
			value = node.as<int>();
		}
		catch (const YAML::Exception &)
		{
			fail(node, what + " is not a number");
		}
		if (value < low || value > high)
			fail(node, what + " " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
				std::to_string(high));
		return value;
	}

	int neighbour(const YAML::Node &node) const
	{
		std::string name = node.IsScalar() ? node.Scalar() : "";
		if (name.size() != 2 || name[0] != 'w' || name[1] < '1' || name[1] > '9')
			fail(node, "expected a neighbour w1..w9");
		return name[1] - '0';
	}

	Mix mix(const YAML::Node &node) const
	{
		if (!node.IsMap() || !node["blend"] || !node["colours"])
			fail(node, "a pixel needs blend and colours");
		Mix m;
		m.blend = integer(node["blend"], 0, 10, "blend");
		const YAML::Node colours = node["colours"];
		if (!colours.IsSequence() || int(colours.size()) != colourCount(m.blend))
			fail(node, "blend " + std::to_string(m.blend) + " takes " + std::to_string(colourCount(m.blend)) +
				" colours");
		int *slots[] = {&m.a, &m.b, &m.c};
		for (size_t i = 0; i < colours.size(); ++i)
			*slots[i] = neighbour(colours[i]);
		return m;
	}

	Pixel pixel(const YAML::Node &node) const
	{
		Pixel p;
		if (node.IsMap() && node["if"])
		{
			const YAML::Node test = node["if"];
			if (!test.IsSequence() || test.size() != 2)
				fail(node, "if takes two neighbours");
			p.testA = neighbour(test[0]);
			p.testB = neighbour(test[1]);
			if (!node["then"] || !node["else"])
				fail(node, "if needs then and else");
			p.then = mix(node["then"]);
			p.otherwise = mix(node["else"]);
		}
		else
			p.then = p.otherwise = mix(node);
		return p;
	}

	std::vector<Rule> filter(const YAML::Node &node, int factor) const
	{
		if (!node.IsMap() || !node["factor"] || !node["rules"] || !node["rules"].IsSequence())
			fail(node, "a filter needs factor and rules");
		if (integer(node["factor"], 2, 4, "factor") != factor)
			fail(node["factor"], "factor differs from the filter's name");
		std::vector<Rule> rules;
		std::set<int> seen;
		for (const YAML::Node &r : node["rules"])
		{
			if (!r.IsMap() || !r["patterns"] || !r["pixels"] || !r["patterns"].IsSequence() ||
				!r["pixels"].IsSequence())
				fail(r, "a rule needs patterns and pixels");
			Rule rule;
			for (const YAML::Node &p : r["patterns"])
			{
				int pattern = integer(p, 0, 255, "pattern");
				if (!seen.insert(pattern).second)
					fail(p, "pattern " + std::to_string(pattern) + " appears twice");
				rule.patterns.push_back(pattern);
			}
			if (int(r["pixels"].size()) != factor * factor)
				fail(r, "a rule needs " + std::to_string(factor * factor) + " pixels");
			for (const YAML::Node &p : r["pixels"])
				rule.pixels.push_back(pixel(p));
			rules.push_back(rule);
		}
		if (seen.size() != 256)
			fail(node, "only " + std::to_string(seen.size()) + " of the 256 patterns have a rule");
		if (rules.size() > 255)
			fail(node, "more than 255 rules");
		return rules;
	}

private:
	std::string _path;
};

std::string mixText(const Mix &m)
{
	std::ostringstream text;
	text << "{" << m.blend << ", " << m.a << ", " << m.b << ", " << m.c << "}";
	return text.str();
}

void writeFilter(std::ostream &out, const std::string &name, int factor, const std::vector<Rule> &rules)
{
	std::array<int, 256> ruleOf{};
	for (size_t r = 0; r < rules.size(); ++r)
		for (int p : rules[r].patterns)
			ruleOf[p] = int(r);
	out << "\tstatic constexpr int " << name << "RuleCount = " << rules.size() << ";\n";
	out << "\tstatic constexpr uint8_t " << name << "RuleOfPattern[256] = {";
	for (int p = 0; p < 256; ++p)
		out << (p % 16 == 0 ? "\n\t\t" : " ") << ruleOf[p] << ",";
	out << "\n\t};\n";
	out << "\tstatic constexpr HqxPixel " << name << "Rules[" << rules.size() << "][" << factor * factor << "] = {\n";
	for (const Rule &rule : rules)
	{
		out << "\t\t{ // patterns";
		for (int p : rule.patterns)
			out << " " << p;
		out << "\n";
		for (const Pixel &p : rule.pixels)
		{
			out << "\t\t\t{" << p.testA << ", " << p.testB << ", " << mixText(p.then) << ", " << mixText(p.otherwise)
				<< "},\n";
		}
		out << "\t\t},\n";
	}
	out << "\t};\n";
}

}

int main(int argc, char **argv)
{
	if (argc != 3)
	{
		std::cerr << "usage: " << argv[0] << " RULES.yaml OUTPUT.h\n";
		return 2;
	}
	try
	{
		Reader reader(argv[1]);
		YAML::Node root;
		try
		{
			root = YAML::LoadFile(argv[1]);
		}
		catch (const YAML::Exception &e)
		{
			throw Exception(std::string(argv[1]) + ": " + e.what());
		}
		const YAML::Node filters = root["filters"];
		if (!filters || !filters.IsMap())
			reader.fail(root, "no filters map");
		std::ostringstream out;
		out << "#pragma once\n"
			   "// Generated by tools/GenerateHqTables.cpp from the measured hq rule tables; do not edit.\n"
			   "#include <cstdint>\n\n"
			   "namespace Orvane\n{\n\n"
			   "/// One blend of up to three neighbours (1..9 = w1..w9), the first taking the first weight;\n"
			   "/// blend 0 copies neighbour a.\n"
			   "struct HqxMix\n{\n\tuint8_t blend, a, b, c;\n};\n\n"
			   "/// One output pixel: `then` when testA is 0 or the neighbours testA and testB differ,\n"
			   "/// `otherwise` when they do not.\n"
			   "struct HqxPixel\n{\n\tuint8_t testA, testB;\n\tHqxMix then, otherwise;\n};\n\n"
			   "/// The rules of hq2x, hq3x and hq4x: for each pattern of differing neighbours the index\n"
			   "/// of its rule, and for each rule the pixels of its output block, row by row.\n"
			   "struct HqxTables\n{\n";
		const char *names[] = {"hq2x", "hq3x", "hq4x"};
		for (int factor = 2; factor <= 4; ++factor)
		{
			const std::string name = names[factor - 2];
			if (!filters[name])
				reader.fail(filters, "no filter " + name);
			writeFilter(out, name, factor, reader.filter(filters[name], factor));
		}
		out << "};\n\n}\n";
		std::ofstream file(argv[2], std::ios::binary);
		file << out.str();
		if (!file.flush())
			throw Exception(std::string(argv[2]) + ": cannot be written");
	}
	catch (const YAML::Exception &e)
	{
		std::cerr << argv[1] << ": " << e.what() << "\n";
		return 1;
	}
	catch (const std::exception &e)
	{
		std::cerr << e.what() << "\n";
		return 1;
	}
	return 0;
}
