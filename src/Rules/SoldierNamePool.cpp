/*
 * Reads the name lists and look weights of a pool from YAML, then draws names and looks from them
 * at random. load must succeed before drawing: it collects the lists, then checks that both
 * first-name lists and the weights give something to draw. genName only reads the lists, while
 * pickLook also rewrites the stored weights and their total, so the getters can report different
 * weights after the first pick.
 */
#include "SoldierNamePool.h"
#include <climits>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Engine/Language.h"
#include "Engine/PlatformFiles.h"
#include "Engine/RNG.h"

namespace Orvane
{

namespace
{

const size_t LOOKS = 4;
const int DEFAULT_LOOK_WEIGHT = 2;

// A missing or null key adds nothing, so an empty file gets through here and is refused later for
// having no first names.
void appendNames(const YAML::Node &document, const char *key, std::vector<std::wstring> &list)
{
	const YAML::Node names = document[key];
	if (!names || names.IsNull())
		return;
	if (!names.IsSequence())
		throw Exception(std::string("'") + key + "' is not a list");
	for (const YAML::Node &name : names)
	{
		// The parser counts lines from 0, hence the + 1 in the message.
		if (!name.IsScalar())
			throw Exception(std::string("'") + key + "' holds an entry that is not a name, at line "
				+ std::to_string(name.Mark().line + 1));
		list.push_back(Language::utf8ToWide(name.as<std::string>()));
	}
}

/// The weights pickLook will draw from: the list cut or filled with 2s to four entries.
long long effectiveTotal(const std::vector<int> &weights)
{
	// Weights {5} give 5 + 2 + 2 + 2 = 11, and {1, 1, 1, 1, 9} give 4, since the fifth entry is
	// ignored.
	long long total = 0;
	for (size_t i = 0; i < LOOKS; ++i)
		total += i < weights.size() ? weights[i] : DEFAULT_LOOK_WEIGHT;
	return total;
}

}

SoldierNamePool::SoldierNamePool() : _totalWeight(0)
{
}

void SoldierNamePool::load(const std::string &stem)
{
	const std::string path = PlatformFiles::findDataFile("SoldierName/" + stem + ".nam");
	if (!PlatformFiles::fileExists(path))
		throw Exception(path + " not found");
	try
	{
		const YAML::Node document = YAML::LoadFile(path);
		if (!document.IsMap() && !document.IsNull())
			throw Exception("the top level is not a map");
		// The lists are filled before the checks below, so a failed load leaves in the pool what
		// it had already read.
		appendNames(document, "maleFirst", _maleFirst);
		appendNames(document, "femaleFirst", _femaleFirst);
		appendNames(document, "maleLast", _maleLast);
		appendNames(document, "femaleLast", _femaleLast);
		// Copied only while no female last names exist, so male last names from a later load do
		// not reach a list filled here.
		if (_femaleLast.empty())
			_femaleLast = _maleLast;
		if (const YAML::Node weights = document["lookWeights"])
		{
			if (!weights.IsSequence())
				throw Exception("'lookWeights' is not a list");
			// Replaces the earlier weights, whereas the names of repeated loads add up.
			_lookWeights = weights.as<std::vector<int>>();
		}
		long long total = 0;
		for (int weight : _lookWeights)
			total += weight;
		// Every weight counts once in genName's roll and in the total; keep both in range.
		if (total > INT_MAX || total < INT_MIN || effectiveTotal(_lookWeights) > INT_MAX)
			throw Exception("'lookWeights' sum out of range");
		// The plain sum of the list as read, which for {5} is 5 until pickLook pads the list.
		_totalWeight = static_cast<int>(total);

		// genName and pickLook draw an index over these: an empty range has nothing to draw.
		if (_maleFirst.empty())
			throw Exception("no 'maleFirst' names");
		if (_femaleFirst.empty())
			throw Exception("no 'femaleFirst' names");
		if (effectiveTotal(_lookWeights) <= 0)
			throw Exception("'lookWeights' sum to 0 or less");
	}
	catch (const std::exception &e)
	{
		throw Exception(path + ": " + e.what());
	}
}

// gender is written before anything else and must not be null. Without last names the result is
// the first name alone.
std::wstring SoldierNamePool::genName(int *gender) const
{
	const bool female = RNG::generate(1, 10) > 5;
	*gender = female ? 1 : 0;
	const std::vector<std::wstring> &first = female ? _femaleFirst : _maleFirst;
	const std::vector<std::wstring> &last = female ? _femaleLast : _maleLast;
	if (first.empty())
		return std::wstring();
	std::wstring name = first[RNG::generate(0, static_cast<int>(first.size()) - 1)];
	if (!last.empty())
		name += L" " + last[RNG::generate(0, static_cast<int>(last.size()) - 1)];
	return name;
}

int SoldierNamePool::pickLook()
{
	// Summed wide: a long list may pass through partial sums beyond an int.
	long long total = _totalWeight;
	// Only the first call changes anything: {5} becomes {5, 2, 2, 2} and the total goes from 5 to
	// 11.
	while (_lookWeights.size() < LOOKS)
	{
		_lookWeights.push_back(DEFAULT_LOOK_WEIGHT);
		total += DEFAULT_LOOK_WEIGHT;
	}
	while (_lookWeights.size() > LOOKS)
	{
		total -= _lookWeights.back();
		_lookWeights.pop_back();
	}
	_totalWeight = static_cast<int>(total);
	long long roll = RNG::generate(0, _totalWeight);
	for (size_t look = 0; look < LOOKS; ++look)
	{
		if (roll <= _lookWeights[look])
			return static_cast<int>(look);
		roll -= _lookWeights[look];
	}
	// Unreachable while the total is above 0, which loading ensures.
	RNG::next();
	return static_cast<int>(RNG::getSeed() & 3);
}

}
