#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A box on the 320 x 200 article screen.
struct ArticleDefinitionRect
{
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
};

/// One encyclopaedia article: its section, the research that unlocks it, its place in
/// the section and, in the kinds, what its screen shows.
class ArticleDefinition
{
public:
	/// The sections in their fixed order; the index is the section's sort key.
	static constexpr const char *SECTIONS[10] = {"STR_KERU_CRAFT_ARMAMENT", "STR_HEAVY_WEAPONS_PLATFORMS",
		"STR_WEAPONS_AND_EQUIPMENT", "STR_ALIEN_ARTIFACTS", "STR_BASE_FACILITIES", "STR_ALIEN_LIFE_FORMS",
		"STR_ALIEN_RESEARCH_UC", "STR_UFO_COMPONENTS", "STR_UFOS", "STR_NOT_AVAILABLE"};
	/// The index of a section in SECTIONS; 0 for a section that is not there.
	static int getSectionRank(const std::string &section);

	virtual ~ArticleDefinition();
	/// Reads the common keys; a listOrder still 0 afterwards takes the default given.
	/// A key of the wrong type keeps the field as it was.
	virtual void load(const YAML::Node &node, int listOrder);

	const std::string &getId() const { return _id; }
	const std::string &getTitle() const { return _title; }
	const std::string &getSection() const { return _section; }
	const std::vector<std::string> &getRequirements() const { return _requires; }
	int getTypeId() const { return _typeId; }
	int getListOrder() const { return _listOrder; }

protected:
	explicit ArticleDefinition(int typeId);

private:
	std::string _id, _title, _section;
	std::vector<std::string> _requires;
	int _typeId;
	int _listOrder;
};

class ArticleDefinitionCraft : public ArticleDefinition
{
public:
	ArticleDefinitionCraft();
	void load(const YAML::Node &node, int listOrder) override;
	const std::string &getImageId() const { return _imageId; }
	const ArticleDefinitionRect &getRectStats() const { return _rectStats; }
	const ArticleDefinitionRect &getRectText() const { return _rectText; }
	const std::string &getText() const { return _text; }

private:
	std::string _imageId;
	ArticleDefinitionRect _rectStats, _rectText;
	std::string _text;
};

class ArticleDefinitionCraftWeapon : public ArticleDefinition
{
public:
	ArticleDefinitionCraftWeapon();
	void load(const YAML::Node &node, int listOrder) override;
	const std::string &getImageId() const { return _imageId; }
	const std::string &getText() const { return _text; }

private:
	std::string _imageId, _text;
};

class ArticleDefinitionVehicle : public ArticleDefinition
{
public:
	ArticleDefinitionVehicle();
	void load(const YAML::Node &node, int listOrder) override;
	const std::string &getText() const { return _text; }
	const std::string &getWeapon() const { return _weapon; }

private:
	std::string _text, _weapon;
};

/// The kinds whose screen shows a rule's statistics beside one body text share this layout.
class ArticleDefinitionItem : public ArticleDefinition
{
public:
	ArticleDefinitionItem();
	void load(const YAML::Node &node, int listOrder) override;
	const std::string &getText() const { return _text; }

private:
	std::string _text;
};

class ArticleDefinitionArmor : public ArticleDefinition
{
public:
	ArticleDefinitionArmor();
	void load(const YAML::Node &node, int listOrder) override;
	const std::string &getText() const { return _text; }

private:
	std::string _text;
};

class ArticleDefinitionBaseFacility : public ArticleDefinition
{
public:
	ArticleDefinitionBaseFacility();
	void load(const YAML::Node &node, int listOrder) override;
	const std::string &getText() const { return _text; }

private:
	std::string _text;
};

class ArticleDefinitionTextImage : public ArticleDefinition
{
public:
	ArticleDefinitionTextImage();
	void load(const YAML::Node &node, int listOrder) override;
	const std::string &getImageId() const { return _imageId; }
	const std::string &getText() const { return _text; }
	int getTextWidth() const { return _textWidth; }

private:
	std::string _imageId, _text;
	int _textWidth;
};

class ArticleDefinitionText : public ArticleDefinition
{
public:
	ArticleDefinitionText();
	void load(const YAML::Node &node, int listOrder) override;
	const std::string &getText() const { return _text; }

private:
	std::string _text;
};

class ArticleDefinitionUfo : public ArticleDefinition
{
public:
	ArticleDefinitionUfo();
	void load(const YAML::Node &node, int listOrder) override;
	const std::string &getText() const { return _text; }

private:
	std::string _text;
};

class ArticleDefinitionVETH : public ArticleDefinition
{
public:
	ArticleDefinitionVETH();
	void load(const YAML::Node &node, int listOrder) override;
	const std::string &getImageId() const { return _imageId; }
	const std::string &getText() const { return _text; }
	int getTextWidth() const { return _textWidth; }

private:
	std::string _imageId, _text;
	int _textWidth;
};

}
