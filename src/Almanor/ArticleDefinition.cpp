/*
 * Fills encyclopaedia articles from YAML nodes and ranks their sections. A kind's load first runs
 * the base load for the shared keys and then reads its own, passing the field's present value as
 * the fallback, so calling load again on the same object lays a later node over an earlier one.
 * The title is the exception, since it starts again from the id. The helpers at the top decide
 * what counts as usable input and otherwise hand back the current value.
 */
#include "ArticleDefinition.h"

namespace Orvane
{

namespace
{

std::string readText(const YAML::Node &node, const std::string &current)
{
	// The fallback is returned for a key that is absent or holds a list or a map, so neither
	// throws.
	return node.as<std::string>(current);
}

/// A list of texts replaces the current one only when every element is a text.
std::vector<std::string> readTexts(const YAML::Node &node, const std::vector<std::string> &current)
{
	if (!node || !node.IsSequence())
		return current;
	// Collected in a separate list, so a bad element halfway through leaves the current texts in
	// force. An empty sequence passes too and yields an empty list, which is how a later node
	// clears earlier entries.
	std::vector<std::string> list;
	for (const YAML::Node &element : node)
	{
		if (!element.IsScalar())
			return current;
		list.push_back(element.Scalar());
	}
	return list;
}

ArticleDefinitionRect readRect(const YAML::Node &node, const ArticleDefinitionRect &current)
{
	if (!node || !node.IsMap())
		return current;
	// The box is replaced whole, not merged: over a current box of 10, 20, 50, 60, a map with just
	// x: 5 and width: 100 gives 5, 0, 100, 0.
	ArticleDefinitionRect rect;
	rect.x = node["x"].as<int>(0);
	rect.y = node["y"].as<int>(0);
	rect.width = node["width"].as<int>(0);
	rect.height = node["height"].as<int>(0);
	return rect;
}

}

int ArticleDefinition::getSectionRank(const std::string &section)
{
	for (int i = 0; i < 10; ++i)
	{
		if (section == SECTIONS[i])
			return i;
	}
	// An unknown section shares rank 0 with the first entry, so the result alone can't tell the
	// two apart.
	return 0;
}

ArticleDefinition::ArticleDefinition(int typeId) : _typeId(typeId), _listOrder(0)
{
}

ArticleDefinition::~ArticleDefinition() = default;

void ArticleDefinition::load(const YAML::Node &node, int listOrder)
{
	// Every load starts the title from the id, so a later file that changes an article
	// without repeating its title shows the id again.
	const std::string id = readText(node["id"], _id);
	_title = id;
	_id = id;
	_section = readText(node["section"], _section);
	_requires = readTexts(node["requires"], _requires);
	_title = readText(node["title"], _title);
	_listOrder = node["listOrder"].as<int>(_listOrder);
	// A 0 written in the node counts as missing too. Once set, the order sticks: loaded first with
	// default 300 and again with default 500, an article without the key stays at 300.
	if (_listOrder == 0)
		_listOrder = listOrder;
}

ArticleDefinitionCraft::ArticleDefinitionCraft() : ArticleDefinition(1)
{
}

void ArticleDefinitionCraft::load(const YAML::Node &node, int listOrder)
{
	ArticleDefinition::load(node, listOrder);
	_imageId = readText(node["image_id"], _imageId);
	_rectStats = readRect(node["rect_stats"], _rectStats);
	_rectText = readRect(node["rect_text"], _rectText);
	_text = readText(node["text"], _text);
}

ArticleDefinitionCraftWeapon::ArticleDefinitionCraftWeapon() : ArticleDefinition(2)
{
}

void ArticleDefinitionCraftWeapon::load(const YAML::Node &node, int listOrder)
{
	ArticleDefinition::load(node, listOrder);
	_imageId = readText(node["image_id"], _imageId);
	_text = readText(node["text"], _text);
}

ArticleDefinitionVehicle::ArticleDefinitionVehicle() : ArticleDefinition(3)
{
}

void ArticleDefinitionVehicle::load(const YAML::Node &node, int listOrder)
{
	ArticleDefinition::load(node, listOrder);
	_weapon = readText(node["weapon"], _weapon);
	_text = readText(node["text"], _text);
}

ArticleDefinitionItem::ArticleDefinitionItem() : ArticleDefinition(4)
{
}

void ArticleDefinitionItem::load(const YAML::Node &node, int listOrder)
{
	ArticleDefinition::load(node, listOrder);
	_text = readText(node["text"], _text);
}

ArticleDefinitionArmor::ArticleDefinitionArmor() : ArticleDefinition(5)
{
}

void ArticleDefinitionArmor::load(const YAML::Node &node, int listOrder)
{
	ArticleDefinition::load(node, listOrder);
	_text = readText(node["text"], _text);
}

ArticleDefinitionBaseFacility::ArticleDefinitionBaseFacility() : ArticleDefinition(6)
{
}

void ArticleDefinitionBaseFacility::load(const YAML::Node &node, int listOrder)
{
	ArticleDefinition::load(node, listOrder);
	_text = readText(node["text"], _text);
}

// The width has to start at a known value because load passes it as its own fallback.
ArticleDefinitionTextImage::ArticleDefinitionTextImage() : ArticleDefinition(7), _textWidth(0)
{
}

void ArticleDefinitionTextImage::load(const YAML::Node &node, int listOrder)
{
	ArticleDefinition::load(node, listOrder);
	_imageId = readText(node["image_id"], _imageId);
	_text = readText(node["text"], _text);
	_textWidth = node["text_width"].as<int>(_textWidth);
}

ArticleDefinitionText::ArticleDefinitionText() : ArticleDefinition(8)
{
}

void ArticleDefinitionText::load(const YAML::Node &node, int listOrder)
{
	ArticleDefinition::load(node, listOrder);
	_text = readText(node["text"], _text);
}

ArticleDefinitionUfo::ArticleDefinitionUfo() : ArticleDefinition(9)
{
}

void ArticleDefinitionUfo::load(const YAML::Node &node, int listOrder)
{
	ArticleDefinition::load(node, listOrder);
	_text = readText(node["text"], _text);
}

ArticleDefinitionVETH::ArticleDefinitionVETH() : ArticleDefinition(10), _textWidth(0)
{
}

void ArticleDefinitionVETH::load(const YAML::Node &node, int listOrder)
{
	ArticleDefinition::load(node, listOrder);
	_imageId = readText(node["image_id"], _imageId);
	_text = readText(node["text"], _text);
	_textWidth = node["text_width"].as<int>(_textWidth);
}

}
