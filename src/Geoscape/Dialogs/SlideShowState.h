#pragma once
#include <string>
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class InteractiveSurface;
class Text;
class Timer;

/// The end of a campaign: full-screen pictures with their texts, each advanced by a left click
/// or after thirty seconds, over their own music. After the last one the campaign is gone and
/// the main menu is the only screen. An ironman campaign loses its save file as the show opens.
class SlideShowState : public State
{
public:
	/// One picture of the show and the box of its text.
	struct Slide
	{
		std::string picture;
		std::string text;
		int width, height, x, y;
	};
	/// What tells one show from another.
	struct Show
	{
		std::vector<Slide> slides;
		std::string music;
	};
	static const Show &defeat();
	static const Show &victory();

	static constexpr int SLIDE_TIME = 30000;

	explicit SlideShowState(const Show &show);
	~SlideShowState() override;

	void tick() override;
	/// Shows the next slide, or ends the show after the last, and gives it the full time.
	void nextSlide();
	void onSlideClick(InputEvent *action);
	/// The time of a slide is up; the timer has already set its next time.
	void onTimer();

	int getSlideIndex() const { return _slideIndex; }
	size_t getSlideCount() const { return _slides.size(); }
	InteractiveSurface *getSlide(size_t i) const { return _slides[i]; }
	Text *getText(size_t i) const { return _texts[i]; }

private:
	std::vector<InteractiveSurface *> _slides;
	std::vector<Text *> _texts;
	/// The colours of each slide's picture.
	std::vector<std::vector<SDL_Color>> _colors;
	int _slideIndex = -1;
	Timer *_timer;

	void advance();
};

}
