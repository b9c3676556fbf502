#pragma once
#include <string>
#include <vector>
#include <SDL.h>
#include "OptionsBaseState.h"

namespace Orvane
{

class ArrowButton;
class ComboBox;
class InteractiveSurface;
class Text;
class TextEdit;
class ToggleTextButton;

/// Resolution, display mode, language, filter or shader, scales, letterbox and mouse lock.
class OptionsVideoState : public OptionsBaseState
{
public:
	/// The first mode, from the largest, narrower than the size or as wide and not higher; -1 for none.
	static int findMode(const std::vector<SDL_Rect> &modes, int width, int height);
	/// The shader files of a folder, by name: "Shaders/" + name for the path, the name without
	/// ".OpenGL.shader" and with "*" for the row; none when the folder is missing.
	static void listShaders(std::vector<std::string> &paths, std::vector<std::wstring> &rows);

	explicit OptionsVideoState(ScreenOrigin origin);
	~OptionsVideoState() override;

	void handle(InputEvent *action) override;
	void resize(int &dX, int &dY) override;

	void onResolutionUp(InputEvent *action);
	void onResolutionDown(InputEvent *action);
	void onWidthEdited(InputEvent *action);
	void onHeightEdited(InputEvent *action);
	void onLanguageChange(InputEvent *action);
	void onFilterChange(InputEvent *action);
	void onDisplayModeChange(InputEvent *action);
	void onGeoscapeScaleChange(InputEvent *action);
	void onBattlescapeScaleChange(InputEvent *action);
	void onLetterboxClick(InputEvent *action);
	void onLockMouseClick(InputEvent *action);

	/// Replaces the display modes, as SDL would list them; for screens without a real display.
	void setModes(const std::vector<SDL_Rect> &modes);
	int getModeIndex() const { return _modeIndex; }
	TextEdit *getWidthEdit() const { return _txtWidth; }
	TextEdit *getHeightEdit() const { return _txtHeight; }
	ComboBox *getFilterBox() const { return _cbxFilter; }
	ComboBox *getDisplayModeBox() const { return _cbxDisplayMode; }
	ToggleTextButton *getLockMouse() const { return _btnLockMouse; }
	const std::vector<std::string> &getFilterPaths() const { return _filterPaths; }

private:
	void showResolution();

	std::vector<SDL_Rect> _modes;
	int _modeIndex = -1;
	std::vector<std::string> _langs, _filterPaths;
	InteractiveSurface *_resolutionArea;
	TextEdit *_txtWidth, *_txtHeight;
	ArrowButton *_btnUp, *_btnDown;
	ComboBox *_cbxDisplayMode, *_cbxLanguage, *_cbxFilter, *_cbxGeoScale, *_cbxBattleScale;
	ToggleTextButton *_btnLetterbox, *_btnLockMouse;
};

}
