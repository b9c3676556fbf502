#pragma once
#include "Engine/State.h"
#include "QuickBattleSetup.h"
#include <string>

namespace Orvane
{

class Base;
class ComboBox;
class Craft;
class Frame;
class InputEvent;
class Slider;
class Text;
class TextButton;
class Window;

/// The quick battle set-up: the player picks a mission, a craft, the map's darkness,
/// terrain and depth and the aliens' difficulty, race and technology, and may equip the
/// craft. A throw-away campaign stands behind it; the choices and that campaign's base are
/// kept in the set-up file "battle.cfg" of the configuration folder.
class NewBattleState : public State
{
public:
	/// The craft screen for a craft of a base; none until the base screens give one.
	static State *(*makeCraftScreen)(Base *base, size_t craft);

	NewBattleState();
	~NewBattleState() override;
	/// Loads the set-up again when the craft went with the last battle.
	void init() override;

	/// Reads the set-up file and builds the throw-away campaign (see QuickBattleCampaign::load).
	void load(const std::string &name = "battle");
	/// Writes the choices and the campaign's base to the set-up file.
	void save(const std::string &name = "battle");
	/// A fresh throw-away campaign for the chosen craft type, given to the game.
	void initCampaign();

	void onMissionChange(InputEvent *action);
	void onCraftChange(InputEvent *action);
	void onTerrainChange(InputEvent *action);
	void onRandomizeClick(InputEvent *action);
	void onEquipClick(InputEvent *action);
	void onCancelClick(InputEvent *action);
	void onOkClick(InputEvent *action);

	const QuickBattleSetup &getSetup() const { return _setup; }
	Craft *getCraft() const { return _craft; }
	ComboBox *getMissionBox() const { return _missionBox; }
	ComboBox *getCraftBox() const { return _craftBox; }
	ComboBox *getTerrainBox() const { return _terrainBox; }
	ComboBox *getDifficultyBox() const { return _difficultyBox; }
	Slider *getDarknessSlider() const { return _darknessSlider; }
	Slider *getDepthSlider() const { return _depthSlider; }
	Slider *getTechSlider() const { return _techSlider; }

private:
	Window *_window;
	Frame *_mapOptionsFrame, *_alienOptionsFrame;
	Text *_title, *_mapOptionsLabel, *_alienOptionsLabel, *_missionLabel, *_craftLabel, *_darknessLabel,
		*_terrainLabel, *_difficultyLabel, *_raceLabel, *_techLabel, *_depthLabel;
	ComboBox *_missionBox, *_craftBox, *_terrainBox, *_difficultyBox, *_raceBox;
	Slider *_darknessSlider, *_techSlider, *_depthSlider;
	TextButton *_okButton, *_cancelButton, *_equipButton, *_randomizeButton;
	QuickBattleSetup _setup;
	Craft *_craft = nullptr;

	/// The boxes' rows and the sliders' values into the choices.
	void readWidgets();
	/// The choices into the boxes and sliders, with the controls they leave visible.
	void showSetup();
};

}
