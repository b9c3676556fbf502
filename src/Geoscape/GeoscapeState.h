#pragma once
#include <functional>
#include <list>
#include <memory>
#include <vector>
#include "Engine/State.h"
#include "InterceptionHost.h"
#include "NoticeSink.h"

namespace Orvane
{

class Base;
class Craft;
class GeoscapeUpdates;
class Globe;
class InteractiveSurface;
class InterceptionWindow;
class Surface;
class Target;
class Text;
class TextButton;
class Timer;
class Ufo;

/// The screen a campaign is played on: the turning globe beside a panel of 64 pixels with
/// the command buttons, the six speeds, the rotation and zoom controls and the date and
/// time. It runs the campaign clock, shows the notices its updates queue one at a time,
/// and keeps the interception windows itself, off the screen stack.
class GeoscapeState : public State, public NoticeSink, public InterceptionHost
{
public:
	/// The screens the world map opens that other parts of the game make; the program sets
	/// every one at start-up.
	struct Openers
	{
		/// The interception list: a base to send crafts from and a target to send them to,
		/// either of them none.
		std::function<void(GeoscapeState &map, Base *base, Target *target)> intercept;
		std::function<void(GeoscapeState &map)> graphs;
		std::function<void(GeoscapeState &map)> funding;
		/// The choice among the objects under a click, with the craft being sent, if any.
		std::function<void(GeoscapeState &map, const std::vector<Target *> &targets, Craft *craft)> targets;
	};
	static Openers openers;
	/// Makes the window of one air fight; while it is empty a craft that reaches its UFO
	/// keeps following it.
	static std::function<InterceptionWindow *(GeoscapeState &map, Craft &craft, Ufo &ufo)> makeInterception;

	/// Laid out for the options baseXGeoscape by baseYGeoscape.
	GeoscapeState();
	/// Deletes the timers, the interception windows and the screens still waiting.
	~GeoscapeState() override;

	void init() override;
	void handle(InputEvent *action) override;
	void tick() override;
	void blit() override;
	void resize(int &dX, int &dY) override;

	/// Makes the screen of the notice and queues it.
	void queueNotice(const Notice &notice) override;
	void dropNoticesNaming(const void *object) override;
	void resetTimeSpeed() override;
	/// Queues a screen to be shown after those waiting, and pauses the clock.
	void queuePopup(State *screen);

	size_t getInterceptionCount() const override;
	bool hasQueuedInterceptions() const override { return !_queuedInterceptions.empty(); }
	bool isZooming() const override;
	bool isInterceptionStarting() const override;
	bool queueInterception(Craft &craft, Ufo &ufo) override;
	void startInterceptions(double lon, double lat) override;
	void closeInterceptionsOf(const void *object) override;
	void playMusic(const std::string &track) override;

	Globe *getGlobe() const { return _globe; }
	/// The clock and its updates; none while the game holds no campaign.
	GeoscapeUpdates *getUpdates() const { return _updates.get(); }
	/// Refills the date, the time and the funds.
	void refreshClockDisplay();
	/// The clock timer's step: as many steps as the pressed speed gives.
	void advanceClockTick();
	/// Opens the waiting interception windows once the globe is zoomed in far enough.
	void launchQueuedDogfights();
	/// Ticks the open windows and deletes the finished ones.
	void updateDogfights();
	/// The lowest window number from 1 that no open window holds.
	int nextFreeInterceptionSlot() const;
	void resolveBaseAttack(Base *base, Ufo *ufo);

	// The screens of the panel, through their openers.
	void openIntercept(Base *base, Target *target);
	void openBases(Base *base);
	void openGraphs();
	void openFunding();
	void openAlmanor();
	void openTargets(const std::vector<Target *> &targets, Craft *craft);
	/// A new campaign's first base: the site chooser, which cannot be cancelled.
	void openFirstBase(Base *base);

	void onGlobeClick(InputEvent *action);
	void onIntercept(InputEvent *action);
	void onBases(InputEvent *action);
	void onGraphs(InputEvent *action);
	void onAlmanor(InputEvent *action);
	void onOptions(InputEvent *action);
	void onFunding(InputEvent *action);
	void onSpeedKey(InputEvent *action);
	void onRotateLeftPress(InputEvent *action);
	void onRotateRightPress(InputEvent *action);
	void onRotateUpPress(InputEvent *action);
	void onRotateDownPress(InputEvent *action);
	void onRotateLonStop(InputEvent *action);
	void onRotateLatStop(InputEvent *action);
	void onZoomIn(InputEvent *action);
	void onZoomInMax(InputEvent *action);
	void onZoomOut(InputEvent *action);
	void onZoomOutMin(InputEvent *action);
	void zoomInEffectStep();
	void zoomOutEffectStep();

	TextButton *getSpeedButton(int speed) const { return _btnSpeeds[speed]; }
	/// 0 (5 seconds) to 5 (1 day); -1 while none is pressed.
	int getSelectedSpeed() const;
	TextButton *getInterceptButton() const { return _btnIntercept; }
	TextButton *getBasesButton() const { return _btnBases; }
	TextButton *getGraphsButton() const { return _btnGraphs; }
	TextButton *getAlmanorButton() const { return _btnAlmanor; }
	TextButton *getOptionsButton() const { return _btnOptions; }
	TextButton *getFundingButton() const { return _btnFunding; }
	InteractiveSurface *getRotateLeftButton() const { return _btnRotateLeft; }
	InteractiveSurface *getZoomInButton() const { return _btnZoomIn; }
	InteractiveSurface *getZoomOutButton() const { return _btnZoomOut; }
	Surface *getSidebar() const { return _sidebar; }
	Surface *getBackground() const { return _bg; }
	TextButton *getSideTop() const { return _sideTop; }
	TextButton *getSideBottom() const { return _sideBottom; }
	Text *getFundsText() const { return _txtFunds; }
	Text *getHourText() const { return _txtHour; }
	Text *getMinuteText() const { return _txtMin; }
	Text *getMinuteSeparator() const { return _txtMinSep; }
	Text *getSecondText() const { return _txtSec; }
	Text *getWeekdayText() const { return _txtWeekday; }
	Text *getDayText() const { return _txtDay; }
	Text *getMonthText() const { return _txtMonth; }
	Text *getYearText() const { return _txtYear; }
	Text *getDebugText() const { return _txtDebug; }
	size_t getPendingPopupCount() const { return _pendingPopups.size(); }
	const std::vector<InterceptionWindow *> &getOpenInterceptions() const { return _openInterceptions; }
	const std::vector<InterceptionWindow *> &getQueuedInterceptions() const { return _queuedInterceptions; }
	int getMinimizedCount() const { return _minimizedCount; }
	Timer *getZoomInTimer() const { return _zoomInTimer.get(); }
	Timer *getZoomOutTimer() const { return _zoomOutTimer.get(); }
	Timer *getInterceptionStartTimer() const { return _interceptionStartTimer.get(); }

private:
	/// A screen waiting its turn, with the campaign objects it shows.
	struct PendingPopup
	{
		State *screen;
		std::vector<const void *> names;
	};

	int _width, _height;
	Surface *_bg, *_sideLine, *_sidebar;
	Globe *_globe;
	TextButton *_btnIntercept, *_btnBases, *_btnGraphs, *_btnAlmanor, *_btnOptions, *_btnFunding;
	TextButton *_timeSpeed;
	TextButton *_btnSpeeds[6];
	TextButton *_sideTop, *_sideBottom;
	InteractiveSurface *_btnRotateLeft, *_btnRotateRight, *_btnRotateUp, *_btnRotateDown, *_btnZoomIn, *_btnZoomOut;
	Text *_txtFunds, *_txtHour, *_txtHourSep, *_txtMin, *_txtMinSep, *_txtSec, *_txtWeekday, *_txtDay, *_txtMonth,
		*_txtYear, *_txtDebug;
	std::unique_ptr<Timer> _clockTimer, _zoomInTimer, _zoomOutTimer, _interceptionStartTimer;
	bool _zoomInDone = false, _zoomOutDone = false;
	std::list<PendingPopup> _pendingPopups;
	std::vector<InterceptionWindow *> _openInterceptions, _queuedInterceptions;
	int _minimizedCount = 0;
	std::unique_ptr<GeoscapeUpdates> _updates;

	/// A zoom animation runs and has not yet finished once.
	bool zoomInProgress() const;
	/// Presses the button as a left mouse press would.
	void pressButton(TextButton *button);
	/// The backgrounds follow the globe's size: the picture centred on it, the fillers above
	/// and below the panel, the line beside it.
	void placeBackgrounds();
	/// The base the base screen opens on.
	Base *chosenBase() const;
};

}
