#pragma once
#include <string>
#include "Engine/State.h"

namespace Orvane
{

class Surface;
class TextButton;

/// Base of every article screen: the full-screen background the article's pictures are drawn
/// into, and the OK, previous and next buttons every article shares. Each kind builds the rest
/// in its own constructor.
class ArticleState : public State
{
public:
	~ArticleState() override;

	/// The language key of an item damage type; "STR_UNKNOWN" for a type that has none.
	static std::string getDamageTypeText(int damageType);

	void onOkClick(InputEvent *action);
	void onPrevClick(InputEvent *action);
	void onNextClick(InputEvent *action);

	const std::string &getId() const { return _id; }
	Surface *getBackground() const { return _bg; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getPrevButton() const { return _btnPrev; }
	TextButton *getNextButton() const { return _btnNext; }

protected:
	/// Makes the background and the buttons; initLayout adds them to the screen.
	explicit ArticleState(const std::string &id);

	/// Adds the background and the buttons, so that they lie under what the kind adds later,
	/// and gives the buttons their texts and handlers. Called once, after the palette is chosen.
	void initLayout();
	/// Draws a picture of the resource pack into the background. A picture the pack lacks is
	/// drawn as nothing, with a warning.
	void drawPicture(const std::string &name);
	/// The same into another surface of the article, at its corner.
	void drawPicture(const std::string &name, Surface *target);
	/// Logs a warning about what the article cannot show.
	void warn(const std::string &what) const;
	/// Colours the OK, previous and next buttons and their texts.
	void setButtonColor(Uint8 color);
	/// A width or height from the rule files, kept to the size of the 320 x 200 screen.
	static int clampToScreen(int size, int screenSize);

	std::string _id;
	Surface *_bg;
	TextButton *_btnOk, *_btnPrev, *_btnNext;
};

}
