/*
 * Edits the settings of a quick battle and launches it. _setup holds the values and the widgets
 * show them: the mission and terrain handlers read the widgets into _setup, let it apply the
 * consequences and write the result back with showSetup. Beside it the game owns a campaign made
 * for this screen, and _craft points into it, so the two must be replaced or dropped together. The
 * settings are loaded under the name "battle" on opening and saved under it on cancel and OK.
 */
#include "NewBattleState.h"
#include "QuickBattleCampaign.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/Ruleset.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Frame.h"
#include "Widgets/Slider.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

// While this is null, a click on the equip button does nothing.
State *(*NewBattleState::makeCraftScreen)(Base *, size_t) = nullptr;

namespace
{

// Turns "FOREST" into "STR_FOREST". The order is kept, so an index in the terrain box is also an
// index into the terrain types.
std::vector<std::string> prefixed(const std::vector<std::string> &names)
{
	std::vector<std::string> keys;
	for (const std::string &name : names)
		keys.push_back("STR_" + name);
	return keys;
}

}

NewBattleState::NewBattleState() : State(true), _setup(*game->getRuleset())
{
	_window = new Window(this, 320, 200, 0, 0, POPUP_BOTH);
	_mapOptionsFrame = new Frame(148, 96, 8, 78);
	_alienOptionsFrame = new Frame(148, 96, 164, 78);
	_title = new Text(320, 17, 0, 9);
	_mapOptionsLabel = new Text(148, 9, 8, 68);
	_alienOptionsLabel = new Text(148, 9, 164, 68);
	_missionLabel = new Text(100, 9, 8, 30);
	_craftLabel = new Text(100, 9, 8, 50);
	_darknessLabel = new Text(120, 9, 22, 83);
	_terrainLabel = new Text(120, 9, 22, 113);
	_difficultyLabel = new Text(120, 9, 178, 83);
	_raceLabel = new Text(120, 9, 178, 113);
	_techLabel = new Text(120, 9, 178, 143);
	_depthLabel = new Text(120, 9, 22, 143);
	_missionBox = new ComboBox(this, 214, 98, 26);
	_craftBox = new ComboBox(this, 106, 98, 46);
	_terrainBox = new ComboBox(this, 120, 22, 123);
	_difficultyBox = new ComboBox(this, 120, 178, 93);
	_raceBox = new ComboBox(this, 120, 178, 123);
	_darknessSlider = new Slider(120, 16, 22, 93);
	_techSlider = new Slider(120, 16, 178, 153);
	_depthSlider = new Slider(120, 16, 22, 153);
	_okButton = new TextButton(100, 16, 8, 176);
	_cancelButton = new TextButton(100, 16, 110, 176);
	_equipButton = new TextButton(106, 16, 206, 46);
	_randomizeButton = new TextButton(100, 16, 212, 176);

	setPalette("PAL_GEOSCAPE", 0);

	// Drawing order; the boxes last, so that an open list lies over everything.
	for (Surface *surface : std::initializer_list<Surface *>{_window, _title, _mapOptionsLabel, _mapOptionsFrame,
			 _alienOptionsLabel, _alienOptionsFrame, _missionLabel, _craftLabel, _equipButton, _darknessLabel,
			 _darknessSlider, _depthLabel, _depthSlider, _terrainLabel, _difficultyLabel, _raceLabel, _techLabel,
			 _techSlider, _okButton, _cancelButton, _randomizeButton, _terrainBox, _raceBox, _difficultyBox, _craftBox,
			 _missionBox})
		add(surface);
	centerAllSurfaces();

	const Language *lang = game->getLanguage();
	_window->setColor(133);
	if (ResourcePack *pack = game->getResourcePack())
		_window->setBackground(pack->getSurface("BACK01.SCR"));
	_mapOptionsFrame->setColor(239);
	_mapOptionsFrame->setThickness(3);
	_alienOptionsFrame->setColor(239);
	_alienOptionsFrame->setThickness(3);

	_title->setColor(239);
	_title->setAlign(1);
	_title->setBig();
	_title->setText(lang->lookup("STR_MISSION_GENERATOR"));
	_mapOptionsLabel->setColor(239);
	_mapOptionsLabel->setText(lang->lookup("STR_MAP_OPTIONS"));
	_alienOptionsLabel->setColor(239);
	_alienOptionsLabel->setText(lang->lookup("STR_ALIEN_OPTIONS"));
	const std::pair<Text *, const char *> labels[] = {{_missionLabel, "STR_MISSION"}, {_craftLabel, "STR_CRAFT"},
		{_darknessLabel, "STR_MAP_DARKNESS"}, {_terrainLabel, "STR_MAP_TERRAIN"},
		{_difficultyLabel, "STR_ALIEN_DIFFICULTY"}, {_raceLabel, "STR_ALIEN_RACE"},
		{_techLabel, "STR_ALIEN_TECH_LEVEL"}, {_depthLabel, "STR_MAP_DEPTH"}};
	for (const auto &label : labels)
	{
		label.first->setColor(138);
		label.first->setText(lang->lookup(label.second));
	}

	for (ComboBox *box : {_missionBox, _craftBox, _terrainBox, _difficultyBox, _raceBox})
		box->setColor(239);
	_missionBox->setOptions(_setup.getMissionTypes());
	_missionBox->onChange(&NewBattleState::onMissionChange);
	_craftBox->setOptions(_setup.getCraftTypes());
	_craftBox->onChange(&NewBattleState::onCraftChange);
	_terrainBox->setOptions(prefixed(_setup.getTerrainTypes()));
	_terrainBox->onChange(&NewBattleState::onTerrainChange);
	// Listed in the order of DIFFICULTIES, so the selected index serves as the difficulty number.
	_difficultyBox->setOptions(std::vector<std::string>(std::begin(QuickBattleSetup::DIFFICULTIES),
		std::end(QuickBattleSetup::DIFFICULTIES)));
	_raceBox->setOptions(_setup.getAlienRaces());

	for (Slider *slider : {_darknessSlider, _techSlider, _depthSlider})
		slider->setColor(239);
	_darknessSlider->setRange(0, QuickBattleSetup::MAX_DARKNESS);
	_techSlider->setRange(0, _setup.getMaxAlienTech());
	// Only a first range; showSetup replaces it with the depths _setup allows.
	_depthSlider->setRange(0, 3);

	const std::pair<TextButton *, const char *> buttons[] = {{_okButton, "STR_OK"}, {_cancelButton, "STR_CANCEL"},
		{_equipButton, "STR_EQUIP_CRAFT"}, {_randomizeButton, "STR_RANDOMIZE"}};
	for (const auto &button : buttons)
		button.first->setText(lang->lookup(button.second));
	_okButton->setColor(133);
	_cancelButton->setColor(133);
	_randomizeButton->setColor(133);
	_equipButton->setColor(239);
	_okButton->setClickHandler(&NewBattleState::onOkClick, SDL_BUTTON_LEFT);
	_okButton->setKeyPressHandler(&NewBattleState::onOkClick, Options::keyOk);
	_cancelButton->setClickHandler(&NewBattleState::onCancelClick, SDL_BUTTON_LEFT);
	_cancelButton->setKeyPressHandler(&NewBattleState::onCancelClick, Options::keyCancel);
	_equipButton->setClickHandler(&NewBattleState::onEquipClick, SDL_BUTTON_LEFT);
	_randomizeButton->setClickHandler(&NewBattleState::onRandomizeClick, SDL_BUTTON_LEFT);

	// Has to come last: load begins by reading the widgets, so their options and ranges must be in
	// place.
	load("battle");
}

NewBattleState::~NewBattleState() = default;

void NewBattleState::init()
{
	State::init();
	// With a craft in place nothing is loaded again, so the campaign and its equipment outlast a
	// visit to the craft screen.
	if (_craft == nullptr)
		load("battle");
}

// Copies the selections and slider values into _setup, those of hidden controls included. Calling
// it after _setup has changed but before showSetup would overwrite the change with the old widget
// values.
void NewBattleState::readWidgets()
{
	_setup.setMission(static_cast<int>(_missionBox->getSelected()));
	_setup.setCraft(static_cast<int>(_craftBox->getSelected()));
	_setup.setTerrain(static_cast<int>(_terrainBox->getSelected()));
	_setup.setAlienRace(static_cast<int>(_raceBox->getSelected()));
	_setup.setDifficulty(static_cast<int>(_difficultyBox->getSelected()));
	_setup.setDarkness(_darknessSlider->getValue());
	_setup.setAlienTech(_techSlider->getValue());
	_setup.setDepth(_depthSlider->getValue());
}

void NewBattleState::showSetup()
{
	_missionBox->setSelected(static_cast<unsigned>(_setup.getMission()));
	_craftBox->setSelected(static_cast<unsigned>(_setup.getCraft()));
	_terrainBox->setSelected(static_cast<unsigned>(_setup.getTerrain()));
	_raceBox->setSelected(static_cast<unsigned>(_setup.getAlienRace()));
	_difficultyBox->setSelected(static_cast<unsigned>(_setup.getDifficulty()));
	_darknessSlider->setValue(_setup.getDarkness());
	_techSlider->setValue(_setup.getAlienTech());
	// The limits go first, so that the depth is set against the new range and not the previous
	// one.
	_depthSlider->setRange(_setup.getMinDepth(), _setup.getMaxDepth());
	_depthSlider->setValue(_setup.getDepth());

	// Matched by index with the flags in shown; another control needs an entry in both arrays and
	// a higher loop bound.
	const std::pair<InteractiveSurface *, Surface *> controls[] = {
		{_darknessSlider, _darknessLabel}, {_terrainBox, _terrainLabel}, {_depthSlider, _depthLabel}};
	const bool shown[] = {_setup.isDarknessShown(), _setup.isTerrainShown(), _setup.isDepthShown()};
	for (size_t i = 0; i < 3; ++i)
	{
		controls[i].first->setVisible(shown[i]);
		controls[i].second->setVisible(shown[i]);
		// A hidden control must not keep a button held.
		if (!shown[i])
			controls[i].first->releaseButtons(this);
	}
}

void NewBattleState::load(const std::string &name)
{
	readWidgets();
	Craft *craft = nullptr;
	std::unique_ptr<Campaign> campaign = QuickBattleCampaign::load(name, _setup, *game->getRuleset(), craft);
	// The craft belongs to the campaign, which passes to the game on the next line; _craft merely
	// points to it and is replaced with it.
	_craft = craft;
	game->setCampaign(campaign.release());
	showSetup();
}

void NewBattleState::save(const std::string &name)
{
	readWidgets();
	Campaign *campaign = game->getCampaign();
	// Stays an empty node when there is no campaign or no base; otherwise the first base is stored
	// with the settings.
	YAML::Node base;
	if (campaign != nullptr && !campaign->getBases()->empty())
		base = campaign->getBases()->front()->save();
	_setup.save(name, base);
}

// Replaces the game's campaign with a fresh one built around the craft chosen in _setup, so
// changes made to the old base are gone. The settings themselves stay as they are.
void NewBattleState::initCampaign()
{
	Craft *craft = nullptr;
	std::unique_ptr<Campaign> campaign = QuickBattleCampaign::makeFresh(*game->getRuleset(), _setup.getCraftRule(), craft);
	_craft = craft;
	game->setCampaign(campaign.release());
}

void NewBattleState::onMissionChange(InputEvent *)
{
	readWidgets();
	_setup.onMissionChange();
	// Writes the whole set-up back, since the change may have altered more than the mission, such
	// as which controls are shown.
	showSetup();
}

void NewBattleState::onTerrainChange(InputEvent *)
{
	readWidgets();
	_setup.onTerrainChange();
	showSetup();
}

void NewBattleState::onCraftChange(InputEvent *)
{
	readWidgets();
	// Changes the craft in place, so the campaign and _craft stay valid, and there is nothing to
	// write back to the widgets.
	if (_craft != nullptr)
		QuickBattleCampaign::changeCraft(*_craft, _setup.getCraftRule());
}

// Works on _setup alone and leaves the widgets unread, because their old values would undo the
// draws; showSetup brings them into line at the end.
void NewBattleState::onRandomizeClick(InputEvent *)
{
	// The draws run the mission change; the craft and terrain changes follow.
	_setup.randomize();
	if (_craft != nullptr)
		QuickBattleCampaign::changeCraft(*_craft, _setup.getCraftRule());
	_setup.onTerrainChange();
	// Follows the draws because the fresh campaign is made for the craft type just drawn.
	initCampaign();
	showSetup();
}

void NewBattleState::onEquipClick(InputEvent *)
{
	Campaign *campaign = game->getCampaign();
	// front() needs a base to be there, so the click is dropped when there is none.
	if (makeCraftScreen == nullptr || campaign == nullptr || campaign->getBases()->empty())
		return;
	game->pushState(makeCraftScreen(campaign->getBases()->front(), 0));
}

void NewBattleState::onCancelClick(InputEvent *)
{
	// Saving comes first, as it takes the base from the campaign that the next line gives up.
	save("battle");
	game->setCampaign(nullptr);
	// It pointed into the campaign just dropped.
	_craft = nullptr;
	game->popState();
}

void NewBattleState::onOkClick(InputEvent *)
{
	// Saved before the checks below, so the choices are kept even when the battle cannot start.
	save("battle");
	if (!BattleLaunch::start)
	{
		Log(LOG_WARNING) << "No battle generator: the quick battle cannot start";
		return;
	}
	Campaign *campaign = game->getCampaign();
	QuickBattleCampaign::Launch launch;
	// A launch that is refused leaves this screen open, with its campaign and craft still in
	// place.
	if (campaign == nullptr ||
		!QuickBattleCampaign::prepareLaunch(*game->getRuleset(), *campaign, _craft, _setup, launch))
		return;
	// Unlike on cancel, the campaign stays with the game, since the battle is fought in it; only
	// this screen lets go of the craft.
	_craft = nullptr;
	// The set-up and the main menu below it give way to the briefing.
	game->popState();
	// The launch data is a local variable, so starting the battle needs nothing from the screens
	// just popped.
	game->popState();
	BattleLaunch::start(*game, launch);
}

}
