#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <X11/keysym.h>
#include "Engine/State.h"
#include "Support/ProgramWindowTest.h"
#include "Widgets/TextButton.h"
#include "screens/ScreenCatalogue.h"
#include "screens/ScreenStage.h"

using namespace Orvane;

namespace
{

/// A button of a dialog as the dialog lays it out at 320 x 200.
struct DialogButton
{
	std::wstring caption;
	int x, y, w, h;
};

/// The captioned buttons of the catalogue's screen, laid out headless. The stage runs on the
/// dummy driver, which SDL reads once as it starts; the program started later gets the X one.
std::vector<DialogButton> buttonsOf(const std::string &screenName)
{
	const char *driver = std::getenv("SDL_VIDEODRIVER");
	const std::string kept = driver != nullptr ? driver : "";
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	std::vector<DialogButton> buttons;
	{
		ScreenStage stage;
		for (const ScreenCase &screen : screenCatalogue())
			if (screen.name == screenName)
			{
				stage.reset();
				screen.open(stage);
				for (const Surface *surface : stage.top()->getSurfaces())
					if (auto *button = dynamic_cast<const TextButton *>(surface); button != nullptr && !button->getText().empty() && button->getVisible() && !button->getHidden())
						buttons.push_back({button->getText(), button->getX(), button->getY(), button->getWidth(), button->getHeight()});
			}
	}
	if (kept.empty())
		unsetenv("SDL_VIDEODRIVER");
	else
		setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
	return buttons;
}

double luminance(const Rgb &c)
{
	auto channel = [](int v) {
		const double s = v / 255.0;
		return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
	};
	return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(const Rgb &a, const Rgb &b)
{
	const double la = luminance(a), lb = luminance(b);
	return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The colours of the button's face (inside its two-pixel bevel) in the window, which shows
/// the layout twice as large, the mouse pointer's corner left out; most common first.
std::vector<std::pair<Rgb, int>> faceColours(const ProgramWindowTest &test, const Picture &p, const DialogButton &b)
{
	std::map<unsigned, std::pair<Rgb, int>> counts;
	for (int py = b.y + 2; py < b.y + b.h - 2; ++py)
		for (int px = b.x + 2; px < b.x + b.w - 2; ++px)
		{
			if (!test.clearOfPointer(px, py))
				continue;
			for (unsigned dy = 0; dy < 2; ++dy)
				for (unsigned dx = 0; dx < 2; ++dx)
				{
					const Rgb c = p.at(unsigned(2 * px) + dx, unsigned(2 * py) + dy);
					auto &entry = counts[unsigned(c.r) << 16 | unsigned(c.g) << 8 | c.b];
					entry.first = c;
					++entry.second;
				}
		}
	std::vector<std::pair<Rgb, int>> out;
	for (const auto &c : counts)
		out.push_back(c.second);
	std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
	return out;
}

/// What keeps the caption from reading on its face; empty when it reads. The face is the
/// button's most common colour, the caption the next: it must be there, at 3:1 or more.
std::string unreadable(const ProgramWindowTest &test, const Picture &p, const DialogButton &b)
{
	const std::vector<std::pair<Rgb, int>> colours = faceColours(test, p, b);
	std::ostringstream why;
	why << "\"" << std::string(b.caption.begin(), b.caption.end()) << "\" at " << b.x << "," << b.y << ": ";
	if (colours.size() < 2)
	{
		why << "its caption shows no pixel apart from its face";
		return why.str();
	}
	const Rgb face = colours[0].first, caption = colours[1].first;
	const double ratio = contrast(face, caption);
	if (ratio >= 3.0)
		return "";
	why << "its caption (" << int(caption.r) << "," << int(caption.g) << "," << int(caption.b) << ") on its face ("
		<< int(face.r) << "," << int(face.g) << "," << int(face.b) << ") has a contrast of " << ratio << ":1";
	return why.str();
}

/// The program on the sample data, opened on a save of the fixture's battle: the battle's
/// own dialogs, as a player opens them by their keys.
struct BattleDialogsWindowTest : ProgramWindowTest
{
	BattleDialogsWindowTest() : ProgramWindowTest("BattleDialogs-screenshots") {}

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
		ASSERT_NO_FATAL_FAILURE(writeFixtureBattle());
	}

	/// Opens the dialog by the key over the battle screen and reads its buttons' captions once
	/// it has grown open: its first button's face shows, the same in two screenshots running.
	void readCaptions(XClient::WindowId window, Program &program, const Picture &battle, XClient::Key key,
		const std::string &screen)
	{
		const std::vector<DialogButton> buttons = buttonsOf(screen);
		ASSERT_FALSE(buttons.empty()) << screen;
		press(window, key);
		Picture last, open;
		const DialogButton &first = buttons.front();
		const bool opened = shootUntil(window, program,
			[&](const Picture &p) {
				bool changed = false, still = last.width == p.width;
				for (int py = first.y; py < first.y + first.h; ++py)
					for (int px = first.x; px < first.x + first.w; ++px)
					{
						changed = changed || !sameAt(p, battle, px, py);
						still = still && sameAt(p, last, px, py);
					}
				last = p;
				return changed && still;
			},
			screen, &open);
		ASSERT_TRUE(opened) << screen << " never showed";
		for (const DialogButton &button : buttons)
		{
			const std::string why = unreadable(*this, open, button);
			EXPECT_TRUE(why.empty()) << screen << ": " << why;
		}
	}
};

}

TEST_F(BattleDialogsWindowTest, ThePauseMenuAndTheAbortDialogShowTheirCaptionsReadably)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u);
	Picture battle;
	ASSERT_TRUE(openFirstSave(window, program, "battle", &battle));
	ASSERT_NO_FATAL_FAILURE(readCaptions(window, program, battle, XK_Escape, "BattlePauseMenu"));
	// The pause menu's cancel key closes it again.
	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, [&](const Picture &p) { return sameAt(p, battle, 160, 60); }, "battle-again"));
	ASSERT_NO_FATAL_FAILURE(readCaptions(window, program, battle, XK_a, "AbortMission"));
}
