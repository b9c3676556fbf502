#pragma once
#include <memory>
#include <string>
#include "Dogfight.h"
#include "InterceptionWindow.h"

namespace Orvane
{

class Globe;
class ImageButton;
class InteractiveSurface;
class Surface;
class Text;

/// The window of one air fight, 160 x 96: the view where the UFO and the shots are drawn,
/// the weapons with their range marks and rounds, the craft's damage, the five modes, the
/// UFO's picture and the distance. Up to four share the screen; minimised, one is an icon at
/// the left edge. The world map keeps, ticks, draws and feeds it.
class DogfightState : public InterceptionWindow, private Dogfight::Listener
{
public:
	/// The eight UFO patterns: 13 rows of 13 shades, 0 to 5.
	static const char *const UFO_PATTERNS[8][13];
	/// The four missile patterns by picture type: six rows of three shades, front first.
	static const int MISSILE_PATTERNS[4][6][3];

	DogfightState(Globe *globe, Craft *craft, Ufo *ufo);
	~DogfightState() override;

	void handle(InputEvent *action) override;
	void tick() override;

	Craft *getCraft() const override { return &_fight->getCraft(); }
	Ufo *getUfo() const override { return &_fight->getUfo(); }
	bool isMinimized() const override { return _fight->isMinimized(); }
	bool isFinished() const override { return _fight->isClosed(); }
	int getInterceptionNumber() const override { return _fight->getInterceptionNumber(); }
	void setInterceptionNumber(int number) override { _fight->setInterceptionNumber(number); }
	void setInterceptionsCount(int count) override { _fight->setInterceptionsCount(count); }
	void placeWindow() override;
	void moveWidgets();

	Dogfight &getFight() { return *_fight; }
	int getWindowX() const { return _x; }
	int getWindowY() const { return _y; }

	/// Where the window of that number goes among count on a screen of that size.
	static void windowPosition(int number, int count, int screenWidth, int screenHeight, int &x, int &y);
	/// The top row of the UFO pattern in the view at that distance.
	static int ufoPatternTop(int distance) { return 74 - distance / 8 - 6; }
	/// Paints the damage rows from the top: percent of height rows that hold craft pixels
	/// (colours 13, 14, 160-175) take the colour. Returns the rows painted.
	static int paintDamageRows(Surface &picture, int percent, int height, Uint8 color);
	/// Rows of the picture whose centre pixel has a craft colour.
	static int craftHeight(const Surface &picture);
	/// The range mark of a weapon of that range in slot 1 or 2, drawn into a 21 x 74 surface.
	static void drawRangeMark(Surface &mark, int range, int slot);

	void animateView();
	void blinkCraftDamage();
	void paintCraftDamage();
	void drawUfo();
	void drawShot(const CraftProjectile &shot);

	void onMinimizeClick(InputEvent *action);
	void onRestoreClick(InputEvent *action);
	void onUfoPictureClick(InputEvent *action);
	void onPreviewClick(InputEvent *action);
	void onWeapon1Click(InputEvent *action);
	void onWeapon2Click(InputEvent *action);
	void onStandoff(InputEvent *action);
	void onCautious(InputEvent *action);
	void onStandard(InputEvent *action);
	void onAggressive(InputEvent *action);
	void onDisengage(InputEvent *action);

private:
	std::unique_ptr<Dogfight> _fight;
	Surface *_window, *_battle, *_range[2], *_damage;
	InteractiveSurface *_btnMinimize, *_weaponIcon[2], *_preview, *_btnMinimizedIcon;
	ImageButton *_btnStandoff, *_btnCautious, *_btnStandard, *_btnAggressive, *_btnDisengage, *_btnUfo;
	ImageButton *_mode;
	Text *_txtAmmo[2], *_txtDistance, *_txtStatus, *_txtInterceptionNumber;
	int _x = 0, _y = 0, _minimizedIconX = 5, _minimizedIconY = 5;
	Uint8 _blinkColor = 13;
	int _craftHeight = 0;
	std::string _shownStatus;
	int _shownDistance = -1, _shownAmmo[2] = {-1, -1};

	void playSound(int index) override;
	void drawView() override { animateView(); }
	void craftDamaged() override { paintCraftDamage(); }
	void blinkDamage() override { blinkCraftDamage(); }
	/// Draws a pixel of the view: the window's colour under it, darkened by the shade.
	void darken(int x, int y, int shade);
	void weaponClicked(int slot);
	/// The texts follow the fight.
	void refreshTexts();
	void setMinimizedLook(bool minimized);
};

}
