#pragma once
#include <string>
#include "Engine/Surface.h"

namespace Orvane
{

class Text;
class Window;

/// A framed, centred message that the map view shows instead of the map while another side
/// moves out of the player's sight.
class BattlescapeMessage : public Surface
{
public:
	/// The tallest the message gets, whatever the screen.
	static constexpr int MAX_HEIGHT = 200;

	BattlescapeMessage(int width, int height, int x = 0, int y = 0);
	~BattlescapeMessage() override;
	BattlescapeMessage(const BattlescapeMessage &) = delete;

	void setText(const std::wstring &message);
	/// The window's background picture.
	void setBackground(Surface *background);
	/// As tall as the visible map allows (at most MAX_HEIGHT) and centred in it.
	void fitTo(int visibleMapHeight);

	/// The surface, then the window, then the text.
	void blit(Surface *surface) override;
	/// The text takes the fonts and turns big.
	void setFonts(Font *big, Font *small, Language *lang) override;
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;
	void setX(int x) override;
	void setY(int y) override;
	void setHeight(int height) override;

	Window *getWindow() const { return _window; }
	Text *getText() const { return _text; }

private:
	Window *_window;
	Text *_text;
};

}
