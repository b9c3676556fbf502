#pragma once
#include "ArticleState.h"

namespace Orvane
{

class ArticleDefinitionItem;
class RuleItem;
class Surface;
class Text;
class TextList;

/// An item's article: its picture, a firearm's shots, the damage of the item or of up to
/// three kinds of its ammunition, and the body text.
class ArticleStateItem : public ArticleState
{
public:
	/// How many kinds of ammunition the article has room for.
	static const int AMMO_SLOTS = 3;

	explicit ArticleStateItem(ArticleDefinitionItem *article);

	Text *getTitle() const { return _txtTitle; }
	Text *getBody() const { return _txtInfo; }
	Surface *getPicture() const { return _image; }
	/// The shots and their headers; none for an item that is not a firearm.
	TextList *getShots() const { return _lstInfo; }
	Text *getShotTypeHeader() const { return _txtShotType; }
	Text *getAccuracyHeader() const { return _txtAccuracy; }
	Text *getCostHeader() const { return _txtTuCost; }
	/// The column headers above the slots; none where the kind of item has no such column.
	Text *getDamageHeader() const { return _txtDamage; }
	Text *getAmmoHeader() const { return _txtAmmo; }
	Text *getSlotDamageType(int slot) const { return _txtAmmoType[slot]; }
	Text *getSlotPower(int slot) const { return _txtAmmoDamage[slot]; }
	Surface *getSlotPicture(int slot) const { return _imageAmmo[slot]; }

private:
	Text *_txtTitle, *_txtInfo;
	Surface *_image;
	Text *_txtShotType = nullptr, *_txtAccuracy = nullptr, *_txtTuCost = nullptr;
	TextList *_lstInfo = nullptr;
	Text *_txtAmmoType[AMMO_SLOTS], *_txtAmmoDamage[AMMO_SLOTS];
	Surface *_imageAmmo[AMMO_SLOTS];
	Text *_txtDamage = nullptr, *_txtAmmo = nullptr;

	/// Shows an item's damage type and power in a slot; the pellets of a shot count when asked.
	void fillSlot(int slot, const RuleItem &item, bool pellets);
	/// Whether the player may see the ammunition: its article's research is done, or, for an
	/// ammunition without an article, its own.
	bool isAmmoAvailable(const RuleItem &ammo) const;
};

}
