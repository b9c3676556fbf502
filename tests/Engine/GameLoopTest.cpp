#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/State.h"
#include "Support/TempDir.h"
#include "Widgets/FpsCounter.h"

using namespace Orvane;

namespace
{

using Trace = std::vector<std::string>;

/// Tells when its screen lets go of the buttons and when the mouse moves over it.
class Probe : public InteractiveSurface
{
public:
	Probe(Trace &trace, std::string name) : InteractiveSurface(320, 200), _trace(trace), _name(std::move(name)) {}
	void releaseButtons(State *state) override
	{
		_trace.push_back(_name + ".release");
		InteractiveSurface::releaseButtons(state);
	}
	void handle(InputEvent *action, State *state) override
	{
		if (action->getDetails()->type == SDL_MOUSEMOTION)
			_trace.push_back(_name + ".motion");
		InteractiveSurface::handle(action, state);
	}

private:
	Trace &_trace;
	std::string _name;
};

/// A screen that records what the game does with it and runs one step of a script per tick.
class ScriptedState : public State
{
public:
	using Step = std::function<void(ScriptedState &)>;

	ScriptedState(Trace &trace, std::string name, std::vector<Step> steps = {}, bool fullScreen = true)
		: State(fullScreen), trace(trace), name(std::move(name)), _steps(std::move(steps))
	{
		add(new Probe(trace, this->name));
	}
	~ScriptedState() override { trace.push_back("~" + name); }
	void init() override
	{
		trace.push_back(name + ".init");
		State::init();
	}
	void tick() override
	{
		++ticks;
		trace.push_back(name + ".tick");
		State::tick();
		if (_next < _steps.size())
			_steps[_next++](*this);
	}
	void blit() override
	{
		trace.push_back(name + ".blit");
		State::blit();
	}

	Trace &trace;
	std::string name;
	int ticks = 0;

private:
	std::vector<Step> _steps;
	size_t _next = 0;
};

class GameLoopTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Options::declareOptions();
		Options::resetDefault();
		Options::configFolder = dir.path();
		Options::userFolder = dir.path();
		Options::FPS = 0;
		game = std::make_unique<Game>("test");
		State::game = game.get();
	}
	void TearDown() override
	{
		game.reset();
		State::game = nullptr;
		Game::campaignHooks = Game::CampaignHooks();
		Options::resetDefault();
		Options::configFolder.clear();
		Options::userFolder.clear();
	}

	ScriptedState *screen(const std::string &name, std::vector<ScriptedState::Step> steps = {}, bool fullScreen = true)
	{
		return new ScriptedState(trace, name, std::move(steps), fullScreen);
	}

	TempDir dir;
	Trace trace;
	std::unique_ptr<Game> game;
};

TEST_F(GameLoopTest, StackChangesInitTheNewTopAndDeleteLastQueuedFirst)
{
	Game *g = game.get();
	Trace *t = &trace;
	auto nothing = [](ScriptedState &) {};
	auto pop = [g](ScriptedState &) { g->popState(); };
	ScriptedState *f = screen("F");
	ScriptedState *e = screen("E", {[g, f](ScriptedState &) {
		g->setState(f);
		g->quit();
	}});
	ScriptedState *d = screen("D", {[g, e](ScriptedState &) { g->pushState(e); }});
	// C is a pop-up: while it is on top, B below it is drawn first.
	ScriptedState *c = screen("C", {nothing, pop}, false);
	ScriptedState *b = screen("B", {[g, c](ScriptedState &) { g->pushState(c); },
									   [g, d, t](ScriptedState &self) {
										   g->setState(d);
										   // Replaced, but still running until its tick returns.
										   t->push_back(self.name + ".still running");
									   }});
	ScriptedState *a = screen("A", {[g, b](ScriptedState &) { g->pushState(b); }});
	g->setState(a);
	g->run();
	EXPECT_TRUE(g->isTopState(f));
	game.reset();

	const Trace expected = {
		"A.init", "A.release", "A.motion", "A.tick",
		"B.init", "B.release", "B.motion", "B.tick",
		"C.init", "C.release", "C.motion", "C.tick",
		// A pass without a stack change draws, from the topmost full-screen screen up.
		"B.blit", "C.blit",
		"C.tick",
		"~C", "B.init", "B.release", "B.motion", "B.tick", "B.still running",
		// setState queued B and then A; the last queued goes first.
		"~A", "~B", "D.init", "D.release", "D.motion", "D.tick",
		"E.init", "E.release", "E.motion", "E.tick",
		// Still queued when the loop ended (D, E), then the stack.
		"~D", "~E", "~F",
	};
	EXPECT_EQ(expected, trace);
	EXPECT_TRUE(PlatformFiles::fileExists(dir.path() + "options.cfg"));
}

/// Pops itself as soon as it becomes the top screen.
struct PoppingOnInit : ScriptedState
{
	using ScriptedState::ScriptedState;
	void init() override
	{
		ScriptedState::init();
		game->popState();
	}
};

TEST_F(GameLoopTest, ScreenPoppingItselfInInitHandsTheTurnToTheOneBelow)
{
	Game *g = game.get();
	g->setState(screen("below", {[](ScriptedState &) {}, [g](ScriptedState &) { g->quit(); }}));
	g->pushState(new PoppingOnInit(trace, "popper"));
	g->run();
	game.reset();
	const Trace expected = {
		// The buttons and the mouse go to the screen on top once init has returned.
		"popper.init", "below.release", "below.motion", "below.tick",
		"~popper", "below.init", "below.release", "below.motion", "below.tick", "below.blit",
		"~below",
	};
	EXPECT_EQ(expected, trace);
}

/// Runs until the screen's first tick, then loses focus and reports the ticks seen by the
/// mouse motion that another thread sends after a while.
int ticksSeenByLateMotion(Game *game, Trace &trace, int pauseMode)
{
	Options::pauseMode = pauseMode;
	int seen = -1;
	struct Watcher : ScriptedState
	{
		using ScriptedState::ScriptedState;
		int *seen = nullptr;
		void handle(InputEvent *action) override
		{
			const SDL_Event *event = action->getDetails();
			// The synthetic motion after init has no relative move; the late one does.
			if (event->type == SDL_MOUSEMOTION && event->motion.xrel != 0)
			{
				*seen = ticks;
				game->quit();
			}
			ScriptedState::handle(action);
		}
	};
	Watcher *watcher = new Watcher(trace, "watcher", {[](ScriptedState &) {
		SDL_Event focus;
		focus.type = SDL_ACTIVEEVENT;
		focus.active.gain = 0;
		focus.active.state = SDL_APPINPUTFOCUS;
		SDL_PushEvent(&focus);
	}});
	watcher->seen = &seen;
	game->setState(watcher);
	std::thread late([] {
		std::this_thread::sleep_for(std::chrono::milliseconds(400));
		SDL_Event motion;
		motion.type = SDL_MOUSEMOTION;
		motion.motion.state = 0;
		motion.motion.x = 10;
		motion.motion.y = 10;
		motion.motion.xrel = 1;
		motion.motion.yrel = 1;
		SDL_PushEvent(&motion);
	});
	game->run();
	late.join();
	return seen;
}

TEST_F(GameLoopTest, LosingFocusPausesOnlyInTheStrictestMode)
{
	// pauseMode 3: no tick between the loss of focus and the mouse event that resumes.
	EXPECT_EQ(1, ticksSeenByLateMotion(game.get(), trace, 3));
	game.reset();
	game = std::make_unique<Game>("again");
	State::game = game.get();
	// pauseMode 2 only slows down: the screen keeps ticking, ten passes a second.
	EXPECT_GT(ticksSeenByLateMotion(game.get(), trace, 2), 1);
}

TEST_F(GameLoopTest, FrameCounterKeyTogglesItAndTheOption)
{
	Game *g = game.get();
	ScriptedState *s = screen("s", {[](ScriptedState &) {
		SDL_Event key = {};
		key.type = SDL_KEYDOWN;
		key.key.keysym.sym = Options::keyFps;
		SDL_PushEvent(&key);
	}, [](ScriptedState &) {}, [g](ScriptedState &) { g->quit(); }});
	g->setState(s);
	ASSERT_FALSE(g->getFpsCounter()->getVisible());
	g->run();
	EXPECT_TRUE(g->getFpsCounter()->getVisible());
	EXPECT_TRUE(Options::fpsCounter);
}

TEST_F(GameLoopTest, QuitKeyAndAltF4EndTheLoop)
{
	Game *g = game.get();
	ScriptedState *s = screen("s", {[](ScriptedState &) {
		SDL_Event key = {};
		key.type = SDL_KEYDOWN;
		key.key.keysym.sym = SDLK_F4;
		key.key.keysym.mod = KMOD_RALT;
		SDL_PushEvent(&key);
	}});
	g->setState(s);
	g->run();
	EXPECT_TRUE(g->isQuitRequested());
	// The pass that saw the quit still finishes.
	EXPECT_EQ(2, s->ticks);
}

/// Stands in for a campaign: the game object only passes it to the hooks.
struct FakeCampaign
{
	std::wstring name;
	bool ironman = true;
	bool failSave = false;
};

Campaign *asCampaign(FakeCampaign *fake)
{
	return reinterpret_cast<Campaign *>(fake);
}

FakeCampaign *asFake(const Campaign *campaign)
{
	return reinterpret_cast<FakeCampaign *>(const_cast<Campaign *>(campaign));
}

class GameIronmanTest : public GameLoopTest
{
protected:
	void SetUp() override
	{
		GameLoopTest::SetUp();
		Game::campaignHooks.destroy = [this](Campaign *c) { destroyed.push_back(asFake(c)); };
		Game::campaignHooks.ironmanFile = [](const Campaign &c) {
			return asFake(&c)->ironman ? Language::wideToFileName(asFake(&c)->name) : std::string();
		};
		Game::campaignHooks.save = [this](Campaign &c, const std::string &file) {
			saved.push_back(file);
			if (asFake(&c)->failSave)
				throw std::runtime_error("disk full");
			PlatformFiles::writeFileAtomic(Options::getUserFolder() + file, "new");
		};
	}

	std::vector<FakeCampaign *> destroyed;
	std::vector<std::string> saved;
};

TEST_F(GameIronmanTest, QuitSavesAnIronmanCampaignToItsFile)
{
	FakeCampaign campaign{L"Alpha 2.sav", true, false};
	dir.write("Alpha 2.sav", "old");
	game->setCampaign(asCampaign(&campaign));
	game->quit();
	EXPECT_TRUE(game->isQuitRequested());
	EXPECT_EQ((std::vector<std::string>{"Alpha 2.sav"}), saved);
	EXPECT_EQ("new", dir.read("Alpha 2.sav"));
	game.reset();
	EXPECT_EQ((std::vector<FakeCampaign *>{&campaign}), destroyed);
}

TEST_F(GameIronmanTest, FailedSaveKeepsTheOldOneAndStillQuits)
{
	FakeCampaign campaign{L"Alpha.sav", true, true};
	dir.write("Alpha.sav", "old");
	game->setCampaign(asCampaign(&campaign));
	game->quit();
	EXPECT_TRUE(game->isQuitRequested());
	EXPECT_EQ("old", dir.read("Alpha.sav"));
	game->setCampaign(nullptr);
}

TEST_F(GameIronmanTest, NoSaveWithoutIronmanOrWithoutName)
{
	FakeCampaign unnamed{L"", true, false};
	FakeCampaign normal{L"Beta", false, false};
	game->setCampaign(asCampaign(&unnamed));
	game->quit();
	// Replacing the campaign deletes the old one.
	game->setCampaign(asCampaign(&normal));
	EXPECT_EQ((std::vector<FakeCampaign *>{&unnamed}), destroyed);
	game->quit();
	EXPECT_TRUE(saved.empty());
	game->setCampaign(nullptr);
}

TEST_F(GameIronmanTest, AReplacedCampaignOutlivesTheScreensRemovedWithIt)
{
	// A battle screen's queued actions may read the old campaign's battle while they go.
	struct Reader : ScriptedState
	{
		std::vector<FakeCampaign *> &destroyed;
		bool sawItGone = false;
		Reader(Trace &trace, std::vector<FakeCampaign *> &destroyed) : ScriptedState(trace, "battle"), destroyed(destroyed) {}
		~Reader() override { EXPECT_TRUE(destroyed.empty()) << "the campaign went before its screen"; }
	};
	Trace trace;
	FakeCampaign old{L"Old", false, false}, fresh{L"New", false, false};
	game->setCampaign(asCampaign(&old));
	game->pushState(new Reader(trace, destroyed));
	game->setCampaign(asCampaign(&fresh));
	game->setState(new ScriptedState(trace, "map"));
	EXPECT_TRUE(destroyed.empty());
	game.reset();
	EXPECT_EQ((std::vector<FakeCampaign *>{&old, &fresh}), destroyed);
}

TEST_F(GameLoopTest, NoAudioDeviceMutesTheGame)
{
	game.reset();
	// An audio driver that does not exist fails the way a machine without a sound card does.
	const char *old = std::getenv("SDL_AUDIODRIVER");
	const std::string saved = old == nullptr ? "" : old;
	setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
	game = std::make_unique<Game>("muted");
	State::game = game.get();
	EXPECT_TRUE(Options::audioMuted);
	// Muted: volume changes do nothing and do not reach a closed mixer.
	game->setVolume(64);
	game.reset();
	setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
	game = std::make_unique<Game>("sound");
	State::game = game.get();
	EXPECT_FALSE(Options::audioMuted);
}

}
