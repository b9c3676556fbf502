#pragma once
#include <string>
#include "Engine/Surface.h"

namespace Orvane
{

class Text;
class Timer;

/// A one-line strip that shows a refusal or a warning for a moment: its colour steps
/// through twelve shades, and after 24 steps of 50 ms it hides itself.
class WarningMessage : public Surface
{
public:
	static constexpr int WIDTH = 224, HEIGHT = 24;
	/// Milliseconds per step, steps until hidden, and the step where the colour stops.
	static constexpr int FADE_INTERVAL = 50, FADE_STEPS = 24, SHADES = 12;

	WarningMessage(int x = 0, int y = 0);
	~WarningMessage() override;
	WarningMessage(const WarningMessage &) = delete;

	/// The strip's base colour.
	void setColor(Uint8 color);
	Uint8 getColor() const { return _color; }
	void setTextColor(Uint8 color);
	/// Shows the text (already translated) from the first shade.
	void showMessage(const std::wstring &message);
	/// One step of the fade.
	void fade();
	int getFade() const { return _fade; }
	Text *getText() const { return _text; }

	/// Runs the fade timer.
	void tick() override;
	void draw() override;
	void setFonts(Font *big, Font *small, Language *lang) override;
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;

private:
	Text *_text;
	Timer *_timer;
	Uint8 _color, _fade;
};

}
