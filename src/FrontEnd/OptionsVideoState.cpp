/*
 * Builds the video options screen and carries the player's choices into Options. The constructor
 * creates the widgets, fills them from the current settings and ties them to handlers that write
 * the values back. Resolution, filter and scales go to the pending values, while language, display
 * mode, letterbox and mouse lock change the live ones. The arrows and the two number fields share
 * _modes and _modeIndex. A combo box row doubles as the index into _langs or _filterPaths, or as
 * the stored number, so rows and lists must keep one order.
 */
#include "OptionsVideoState.h"
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"
#include "Widgets/ToggleTextButton.h"

namespace Orvane
{

namespace
{

// Has no leading dot, so listShaders cuts one character more than its length.
const std::string SHADER_SUFFIX = "OpenGL.shader";

}

int OptionsVideoState::findMode(const std::vector<SDL_Rect> &modes, int width, int height)
{
	// Relies on modes running from largest to smallest, as SDL lists them. With 1920x1080,
	// 1280x720 and 800x600, a size of 1280x800 gives 1, since the width matches and 720 is not
	// above 800; 640x480 gives -1.
	for (size_t i = 0; i < modes.size(); ++i)
	{
		if (modes[i].w < width || (modes[i].w == width && modes[i].h <= height))
			return static_cast<int>(i);
	}
	return -1;
}

void OptionsVideoState::listShaders(std::vector<std::string> &paths, std::vector<std::wstring> &rows)
{
	std::vector<std::string> names;
	try
	{
		names = PlatformFiles::listFolder(PlatformFiles::findDataFolder("Shaders/"), SHADER_SUFFIX);
	}
	catch (const Exception &e)
	{
		// Without the folder there are no shaders to offer; the other filters still work.
		Log(LOG_WARNING) << e.what();
		return;
	}
	for (const std::string &name : names)
	{
		// The suffix has 13 characters and its dot makes 14, so a name needs at least 15 to leave
		// a title. "CRT.OpenGL.shader" has 17 and gives the row "CRT*"; for shorter names the
		// unsigned subtraction below could wrap.
		if (name.size() <= SHADER_SUFFIX.size() + 1)
			continue;
		paths.push_back("Shaders/" + name);
		rows.push_back(Language::fileNameToWide(name.substr(0, name.size() - SHADER_SUFFIX.size() - 1)) + L"*");
	}
}

OptionsVideoState::OptionsVideoState(ScreenOrigin origin) : OptionsBaseState(origin)
{
	markActiveTab(_tabs[TAB_VIDEO]);
	Language *lang = game->getLanguage();
	// Pairs each label with its key, so that the translations can be set in one loop after the
	// widgets are added and centred.
	auto label = [&](const char *key, int x, int y)
	{
		Text *text = new Text(114, 9, x, y);
		text->setColor(138);
		return std::make_pair(text, key);
	};

	_resolutionArea = new InteractiveSurface(110, 32, 94, 18);
	auto resLabel = label("STR_DISPLAY_RESOLUTION", 94, 8);
	_txtWidth = new TextEdit(this, 40, 17, 94, 26);
	Text *separator = new Text(16, 17, 132, 26);
	_txtHeight = new TextEdit(this, 40, 17, 144, 26);
	_btnUp = new ArrowButton(ARROW_LARGE_UP, 14, 14, 186, 18);
	_btnDown = new ArrowButton(ARROW_LARGE_DOWN, 14, 14, 186, 36);
	auto langLabel = label("STR_DISPLAY_LANGUAGE", 94, 52);
	auto filterLabel = label("STR_DISPLAY_FILTER", 206, 52);
	auto modeLabel = label("STR_DISPLAY_MODE", 206, 22);
	auto optionsLabel = label("STR_DISPLAY_OPTIONS", 206, 82);
	_btnLetterbox = new ToggleTextButton(104, 16, 206, 92);
	_btnLockMouse = new ToggleTextButton(104, 16, 206, 110);
	_cbxFilter = new ComboBox(this, 104, 206, 62);
	_cbxDisplayMode = new ComboBox(this, 104, 206, 32);
	auto battleLabel = label("STR_BATTLESCAPE_SCALE", 94, 112);
	_cbxBattleScale = new ComboBox(this, 104, 94, 122);
	auto geoLabel = label("STR_GEOSCAPE_SCALE", 94, 82);
	_cbxGeoScale = new ComboBox(this, 104, 94, 92);
	_cbxLanguage = new ComboBox(this, 104, 94, 62);

	add(_resolutionArea);
	add(resLabel.first);
	add(_txtWidth);
	add(separator);
	add(_txtHeight);
	add(_btnUp);
	add(_btnDown);
	for (auto l : {langLabel, filterLabel, modeLabel, optionsLabel})
		add(l.first);
	add(_btnLetterbox);
	add(_btnLockMouse);
	add(_cbxFilter);
	add(_cbxDisplayMode);
	add(battleLabel.first);
	add(_cbxBattleScale);
	add(geoLabel.first);
	add(_cbxGeoScale);
	add(_cbxLanguage);
	centerAllSurfaces();

	for (auto l : {resLabel, langLabel, filterLabel, modeLabel, optionsLabel, battleLabel, geoLabel})
		l.first->setText(lang->lookup(l.second));
	setTooltipFor(_resolutionArea, "STR_DISPLAY_RESOLUTION_DESC");

	for (TextEdit *edit : {_txtWidth, _txtHeight})
	{
		edit->setColor(239);
		edit->setBig();
		edit->setAlign(1);
		edit->setNumerical(true);
	}
	_txtWidth->onChange(&OptionsVideoState::onWidthEdited);
	_txtHeight->onChange(&OptionsVideoState::onHeightEdited);
	_txtWidth->setText(std::to_wstring(Options::displayWidth));
	_txtHeight->setText(std::to_wstring(Options::displayHeight));
	separator->setColor(239);
	separator->setBig();
	separator->setAlign(1);
	separator->setText(L"x");

	_btnUp->setColor(239);
	_btnUp->setClickHandler(&OptionsVideoState::onResolutionUp, SDL_BUTTON_LEFT);
	_btnDown->setColor(239);
	_btnDown->setClickHandler(&OptionsVideoState::onResolutionDown, SDL_BUTTON_LEFT);

	std::vector<SDL_Rect> modes;
	// SDL gives null when no mode fits and -1 when any size will do; neither is a list that can be
	// walked. A real list ends with a null pointer and runs from largest to smallest, the order
	// findMode needs.
	SDL_Rect **listed = SDL_ListModes(nullptr, SDL_FULLSCREEN);
	if (listed != nullptr && listed != reinterpret_cast<SDL_Rect **>(-1))
	{
		for (int i = 0; listed[i] != nullptr; ++i)
			modes.push_back(*listed[i]);
	}
	else
	{
		Log(LOG_WARNING) << "Couldn't get display resolutions";
	}
	setModes(modes);

	_cbxDisplayMode->setColor(239);
	_cbxDisplayMode->setOptions({"STR_WINDOWED", "STR_FULLSCREEN", "STR_BORDERLESS", "STR_RESIZABLE"});
	// Fullscreen wins over borderless and borderless over resizable when several are set. The rows
	// 0 to 3 must match the numbers tested in onDisplayModeChange.
	_cbxDisplayMode->setSelected(Options::fullscreen ? 1 : Options::borderless ? 2 : Options::allowResize ? 3 : 0);
	_cbxDisplayMode->onChange(&OptionsVideoState::onDisplayModeChange);
	setTooltipFor(_cbxDisplayMode, "STR_DISPLAY_MODE_DESC");

	std::vector<std::wstring> names;
	try
	{
		Language::listLanguages(_langs, names);
	}
	catch (const Exception &e)
	{
		Log(LOG_WARNING) << e.what();
	}
	_cbxLanguage->setColor(239);
	_cbxLanguage->setOptionTexts(names);
	unsigned langRow = 0;
	// An unlisted language leaves row 0 shown, but Options::language keeps its value until the
	// player picks a row.
	for (size_t i = 0; i < _langs.size(); ++i)
	{
		if (_langs[i] == Options::language)
		{
			langRow = static_cast<unsigned>(i);
			break;
		}
	}
	_cbxLanguage->setSelected(langRow);
	_cbxLanguage->onChange(&OptionsVideoState::onLanguageChange);
	setTooltipFor(_cbxLanguage, "STR_DISPLAY_LANGUAGE_DESC");

	std::vector<std::wstring> filters = {lang->lookup("STR_DISABLED"), L"Scale", L"HQX"};
	// The three built-in rows get placeholder paths, so that row and path index stay equal:
	// listShaders appends to both, and the first shader is row 3.
	_filterPaths = {"", "", ""};
	listShaders(_filterPaths, filters);
	unsigned filterRow = 0;
	if (Options::useOpenGL)
	{
		for (size_t i = 0; i < _filterPaths.size(); ++i)
		{
			// The first three rows hold no shader, so they are left out of the match; a saved
			// shader that is no longer listed leaves row 0 selected.
			if (i >= 3 && _filterPaths[i] == Options::useOpenGLShader)
				filterRow = static_cast<unsigned>(i);
		}
	}
	else if (Options::useScaleFilter)
		filterRow = 1;
	else if (Options::useHQXFilter)
		filterRow = 2;
	_cbxFilter->setColor(239);
	_cbxFilter->setOptionTexts(filters);
	_cbxFilter->setSelected(filterRow);
	_cbxFilter->onChange(&OptionsVideoState::onFilterChange);
	setTooltipFor(_cbxFilter, "STR_DISPLAY_FILTER_DESC");

	const std::vector<std::string> scales = {"STR_ORIGINAL", "STR_1.5X", "STR_2X", "STR_THIRD_DISPLAY",
		"STR_HALF_DISPLAY", "STR_FULL_DISPLAY"};
	// The setting is the row number itself; anything outside 0 to 5 falls back to row 0, so a
	// stored 6 shows as STR_ORIGINAL.
	auto scaleRow = [](int value) { return value >= 0 && value < 6 ? static_cast<unsigned>(value) : 0u; };
	_cbxGeoScale->setColor(239);
	_cbxGeoScale->setOptions(scales);
	_cbxGeoScale->setSelected(scaleRow(Options::geoscapeScale));
	_cbxGeoScale->onChange(&OptionsVideoState::onGeoscapeScaleChange);
	setTooltipFor(_cbxGeoScale, "STR_GEOSCAPESCALE_SCALE_DESC");
	_cbxBattleScale->setColor(239);
	_cbxBattleScale->setOptions(scales);
	_cbxBattleScale->setSelected(scaleRow(Options::battlescapeScale));
	_cbxBattleScale->onChange(&OptionsVideoState::onBattlescapeScaleChange);
	setTooltipFor(_cbxBattleScale, "STR_BATTLESCAPE_SCALE_DESC");

	_btnLetterbox->setColor(239);
	_btnLetterbox->setText(lang->lookup("STR_LETTERBOXED"));
	_btnLetterbox->setPressed(Options::keepAspectRatio);
	_btnLetterbox->setClickHandler(&OptionsVideoState::onLetterboxClick, SDL_BUTTON_LEFT);
	setTooltipFor(_btnLetterbox, "STR_LETTERBOXED_DESC");
	_btnLockMouse->setColor(239);
	_btnLockMouse->setText(lang->lookup("STR_LOCK_MOUSE"));
	_btnLockMouse->setPressed(Options::captureMouse);
	_btnLockMouse->setClickHandler(&OptionsVideoState::onLockMouseClick, SDL_BUTTON_LEFT);
	setTooltipFor(_btnLockMouse, "STR_LOCK_MOUSE_DESC");
}

OptionsVideoState::~OptionsVideoState() = default;

void OptionsVideoState::setModes(const std::vector<SDL_Rect> &modes)
{
	_modes = modes;
	// Looks up the size now in use, not the pending one. The result may be -1 with modes present,
	// which both arrow handlers allow for.
	_modeIndex = findMode(_modes, Options::displayWidth, Options::displayHeight);
	_btnUp->setVisible(!_modes.empty());
	_btnDown->setVisible(!_modes.empty());
}

// Needs a valid _modeIndex; the arrow handlers ensure this by returning on an empty list and
// stepping first.
void OptionsVideoState::showResolution()
{
	Options::pendingDisplayWidth = _modes[_modeIndex].w;
	Options::pendingDisplayHeight = _modes[_modeIndex].h;
	_txtWidth->setText(std::to_wstring(Options::pendingDisplayWidth));
	_txtHeight->setText(std::to_wstring(Options::pendingDisplayHeight));
}

void OptionsVideoState::onResolutionUp(InputEvent *)
{
	if (_modes.empty())
		return;
	// From the first mode, and also from -1, this wraps to the last: with three modes, 0 and -1
	// both lead to 2.
	_modeIndex = _modeIndex > 0 ? _modeIndex - 1 : static_cast<int>(_modes.size()) - 1;
	showResolution();
}

void OptionsVideoState::onResolutionDown(InputEvent *)
{
	if (_modes.empty())
		return;
	// The cast keeps the comparison signed, so -1 counts as below the last index and moves to 0;
	// against an unsigned size it would count as huge.
	_modeIndex = _modeIndex < static_cast<int>(_modes.size()) - 1 ? _modeIndex + 1 : 0;
	showResolution();
}

namespace
{

// Empty text and a number too large for an int both make stoi throw, and both read as 0.
int editNumber(const TextEdit *edit)
{
	try
	{
		return std::stoi(edit->getText());
	}
	catch (const std::exception &)
	{
		return 0;
	}
}

}

void OptionsVideoState::onWidthEdited(InputEvent *)
{
	// Finds the mode again from both pending sizes, so the arrows go on from the typed size. With
	// 1920x1080, 1280x720 and 800x600, typing 1000 beside 600 gives index 2, and the up arrow then
	// goes to 1280x720.
	Options::pendingDisplayWidth = editNumber(_txtWidth);
	if (!_modes.empty())
		_modeIndex = findMode(_modes, Options::pendingDisplayWidth, Options::pendingDisplayHeight);
}

void OptionsVideoState::onHeightEdited(InputEvent *)
{
	Options::pendingDisplayHeight = editNumber(_txtHeight);
	if (!_modes.empty())
		_modeIndex = findMode(_modes, Options::pendingDisplayWidth, Options::pendingDisplayHeight);
}

void OptionsVideoState::onLanguageChange(InputEvent *)
{
	const unsigned row = _cbxLanguage->getSelected();
	if (row < _langs.size())
		Options::language = _langs[row];
}

void OptionsVideoState::onFilterChange(InputEvent *)
{
	const unsigned row = _cbxFilter->getSelected();
	// One flag is set for rows above 0 and none for row 0. The shader path stays as it was when a
	// built-in row is picked.
	Options::pendingUseOpenGL = row >= 3;
	Options::pendingUseScaleFilter = row == 1;
	Options::pendingUseHQXFilter = row == 2;
	if (row >= 3 && row < _filterPaths.size())
		Options::pendingUseOpenGLShader = _filterPaths[row];
}

void OptionsVideoState::onDisplayModeChange(InputEvent *)
{
	const unsigned row = _cbxDisplayMode->getSelected();
	// Sets at most one of the three; row 0, windowed, clears them all.
	Options::fullscreen = row == 1;
	Options::borderless = row == 2;
	Options::allowResize = row == 3;
}

void OptionsVideoState::onGeoscapeScaleChange(InputEvent *)
{
	Options::pendingGeoscapeScale = static_cast<int>(_cbxGeoScale->getSelected());
}

void OptionsVideoState::onBattlescapeScaleChange(InputEvent *)
{
	Options::pendingBattlescapeScale = static_cast<int>(_cbxBattleScale->getSelected());
}

void OptionsVideoState::onLetterboxClick(InputEvent *)
{
	Options::keepAspectRatio = _btnLetterbox->getPressed();
}

void OptionsVideoState::onLockMouseClick(InputEvent *)
{
	Options::captureMouse = _btnLockMouse->getPressed();
	SDL_WM_GrabInput(Options::captureMouse ? SDL_GRAB_ON : SDL_GRAB_OFF);
}

void OptionsVideoState::handle(InputEvent *action)
{
	State::handle(action);
	const SDL_Event *event = action->getDetails();
	if (event != nullptr && event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_g
		&& (SDL_GetModState() & KMOD_CTRL) != 0)
	{
		// The main loop flips the grab after the screen saw the key.
		_btnLockMouse->setPressed(!Options::captureMouse);
	}
}

void OptionsVideoState::resize(int &dX, int &dY)
{
	OptionsBaseState::resize(dX, dY);
	// Shows the size the display has now, in place of a size typed or stepped to but still
	// pending.
	_txtWidth->setText(std::to_wstring(Options::displayWidth));
	_txtHeight->setText(std::to_wstring(Options::displayHeight));
}

}
