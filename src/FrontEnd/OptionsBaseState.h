#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>
#include "Engine/InteractiveSurface.h"
#include "Engine/OptionDef.h"
#include "Engine/State.h"
#include "ScreenOrigin.h"

namespace Orvane
{

class ComboBox;
class Slider;
class Text;
class TextButton;
class ToggleTextButton;
class Window;


/// The frame shared by the option tabs: the tab column, the tooltip line and OK, Cancel and
/// Restore defaults. Tabs write their changes into the options at once; the frame applies and
/// saves them, or throws them away by reading the options file again.
class OptionsBaseState : public State
{
public:
	/// The screens the options and the loading screen hand over to. The program entry fills
	/// these in; an empty one leaves the stack as it is.
	struct Openers
	{
		std::function<State *()> mainMenu;
		std::function<State *()> startUp;
		std::function<State *()> geoscape;
		/// Pushed over a new world map and kept as the campaign battle's screen.
		std::function<State *()> battlescape;
	};
	static Openers openers;

	/// The tabs in the order of their buttons.
	enum Tab
	{
		TAB_VIDEO,
		TAB_AUDIO,
		TAB_CONTROLS,
		TAB_GEOSCAPE,
		TAB_BATTLESCAPE,
		TAB_ADVANCED,
		TAB_MODS,
		TAB_COUNT
	};
	/// Builds a tab for the origin; none for a tab this build does not have.
	static State *createTab(Tab tab, ScreenOrigin origin);

	explicit OptionsBaseState(ScreenOrigin origin);
	~OptionsBaseState() override;

	void init() override;
	void resize(int &dX, int &dY) override;

	/// Replaces the screen stack by the screen the options were opened from.
	static void reopenOrigin(ScreenOrigin origin);
	/// Sets up a yes/no question asked over the options: the palette of the screen they were
	/// opened from, the window on the menus' background, Yes and No, and the texts centred and
	/// wrapped, all in one colour. The question adds its own words and the battle theme.
	static void buildQuestion(State *question, ScreenOrigin origin, Uint8 color, Window *window, TextButton *yes,
		InputHandler onYes, TextButton *no, InputHandler onNo, std::initializer_list<Text *> texts);

	void markActiveTab(TextButton *button);
	void showTooltip(InputEvent *action);
	void clearTooltip(InputEvent *action);
	void onTabPress(InputEvent *action);
	void onOk(InputEvent *action);
	void onCancel(InputEvent *action);
	void onRestoreDefaults(InputEvent *action);
	/// Writes what the sliders of addOptionSlider show into their options.
	void onSliderChange(InputEvent *action);

	ScreenOrigin getOrigin() const { return _origin; }
	TextButton *getTabButton(Tab tab) const { return _tabs[tab]; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }
	TextButton *getDefaultButton() const { return _btnDefault; }
	Text *getTooltipText() const { return _txtTooltip; }
	TextButton *getActiveTab() const { return _group; }

protected:
	/// The options with a description, key options or the others, by their category.
	static void sortOptions(bool keys, std::vector<OptionDef> &general, std::vector<OptionDef> &geoscape,
		std::vector<OptionDef> &battlescape);
	/// Puts a control's tooltip handlers in place together with its key.
	void setTooltipFor(InteractiveSurface *control, const std::string &key);

	// The controls of the tabs, in the sizes and colours they share, each with its tooltip.
	Text *addLabel(const std::string &key, int x, int y);
	Slider *addSlider(int x, int y, int from, int to, int value, InputHandler onChange, const std::string &tooltip);
	/// A slider that writes the option it shows as the player moves it.
	Slider *addOptionSlider(int x, int y, int from, int to, int *option, const std::string &tooltip);
	ToggleTextButton *addToggle(const std::string &key, int x, int y, bool pressed, InputHandler onClick,
		const std::string &tooltip);
	/// A box of the rows' keys showing the row of the value; a value the rows do not hold shows the first.
	ComboBox *addComboBox(int x, int y, const std::vector<std::string> &rows, int value, InputHandler onChange,
		const std::string &tooltip);

	struct SliderOption
	{
		Slider *slider;
		int *option;
		/// The value the slider showed last; only a change from it is the player's.
		int shown;
	};
	std::vector<SliderOption> _sliders;

	ScreenOrigin _origin;
	Window *_window;
	TextButton *_tabs[TAB_COUNT];
	TextButton *_btnOk, *_btnCancel, *_btnDefault;
	Text *_txtTooltip;
	std::string _currentTooltip;
	TextButton *_group = nullptr;
};

}
