#pragma once
#include <string>
#include "ArticleState.h"

namespace Orvane
{

class ArticleDefinitionArmor;
class Surface;
class Text;
class TextList;

/// An armour's article: the soldier wearing it over the whole screen, its armour values,
/// the damage it lets through and the stats it adds, and the body text.
class ArticleStateArmor : public ArticleState
{
public:
	explicit ArticleStateArmor(ArticleDefinitionArmor *article);

	Text *getTitle() const { return _txtTitle; }
	Text *getBody() const { return _txtInfo; }
	Surface *getPicture() const { return _image; }
	TextList *getStats() const { return _lstInfo; }

private:
	Text *_txtTitle, *_txtInfo;
	Surface *_image;
	TextList *_lstInfo;
	/// The list row the next row will be.
	unsigned _row = 0;

	/// Adds a row of the value unless it is 0; with plus, a value above 0 gets a "+".
	void addStat(const std::string &name, int value, bool plus = false);
	/// Adds a row of the text.
	void addStat(const std::string &name, const std::wstring &value);
	/// Adds a row with no cells.
	void addGap();
};

}
