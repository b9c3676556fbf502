// Reads the input as a saved base against rules of odd sizes and frame numbers, moves its
// facilities wherever the input says, then draws it in the layout grid and the base strip,
// hovers every cell, asks the placement and queue tests for every rule and recomputes the queue.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Basescape/BaseView.h"
#include "Basescape/MiniBaseView.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Engine/Exception.h"
#include "Engine/Font.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/Ruleset.h"
#include "FuzzRules.h"

namespace
{

// Sizes run from -3 to 2147483647 and frame numbers reach both ends of int, so adding even one to
// the largest would overflow. The ordinary entries stand beside them so that a normal base can be
// built too.
const char *const RULES =
	"facilities:\n"
	"  - {type: L, lift: true, buildTime: 1, spriteShape: 1, spriteFacility: 9}\n"
	"  - {type: Q, personnel: 10, buildTime: 2, spriteShape: 1, spriteFacility: 10}\n"
	"  - {type: H, size: 2, crafts: 1, buildTime: 3, spriteShape: 24, spriteFacility: 24}\n"
	"  - {type: D, size: 3, buildTime: -4, spriteShape: 2147483647, spriteFacility: -5}\n"
	"  - {type: Z, size: 0, buildTime: 5, spriteShape: 1}\n"
	"  - {type: N, size: -3, buildTime: 2147483647, spriteShape: -2147483648}\n"
	"  - {type: W, size: 7, crafts: 2, buildTime: 0, spriteShape: 1}\n"
	"  - {type: G, size: 2147483647, buildTime: 6, spriteShape: 1, spriteFacility: 1}\n"
	"crafts: [{type: C, sprite: 0}, {type: K, sprite: 2147483647}, {type: M, sprite: -40}]\n"
	"soldiers: [{type: KERU}]\n"
	"armors: [{type: STR_NONE_UC}]\n";

// What the views need but do not own. It is made once and never freed, so the pointers given to
// the views stay valid for every input.
struct Fixture
{
	Orvane::Ruleset *rules;
	Orvane::SpriteSet sprites{32, 40};
	Orvane::Font font;
	Orvane::Language language;

	// Each frame has one pixel of colour n + 1, so frame 0 is marked with 1 and frame 41 with 42,
	// and no mark has the value 0.
	Fixture() : rules(Orvane::loadFuzzRules(RULES, "base.rul"))
	{
		// Some frames only: the rest are missing, as a mod's numbers may make them.
		for (int n : {0, 1, 4, 7, 8, 9, 10, 24, 25, 26, 27, 33, 41})
			sprites.addFrame(n)->setPixel(1, 1, static_cast<Uint8>(n + 1));
		font.loadBuiltIn();
	}
};

// Sends a mouse movement to the surface as if it came from SDL. The coordinates are unsigned
// 16-bit, so -16 arrives as 65520, far beyond the right or lower edge.
void hover(Orvane::InteractiveSurface &surface, int x, int y)
{
	SDL_Event event = {};
	event.type = SDL_MOUSEMOTION;
	event.motion.type = SDL_MOUSEMOTION;
	event.motion.x = static_cast<Uint16>(x);
	event.motion.y = static_cast<Uint16>(y);
	Orvane::InputEvent action(&event, 1.0, 1.0, 0, 0);
	surface.handle(&action, nullptr);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Orvane::Logger::logThreshold = -1;
	static Fixture *fixture = new Fixture();
	Orvane::Options::allowBuildingQueue = size % 2 == 0;
	try
	{
		const YAML::Node node = YAML::Load(std::string(reinterpret_cast<const char *>(data), size));
		auto base = std::make_unique<Orvane::Base>(fixture->rules);
		base->load(node, nullptr, false);
		// Code may place a facility anywhere; "moves" gives position i any x and y.
		std::vector<Orvane::BaseFacility *> &facilities = *base->getFacilities();
		// A missing key, or one that is not a list, leaves the facilities where load put them.
		if (const YAML::Node moves = node["moves"]; moves && moves.IsSequence())
		{
			for (const YAML::Node &move : moves)
			{
				// An entry is [index, x, y] with an optional build time: [0, -5, 7, 3] moves the
				// first facility to x -5, y 7 and sets 3. An index past the end is skipped, and a
				// value that is not a number throws and ends the run.
				const size_t i = move[0].as<size_t>();
				if (i < facilities.size())
				{
					facilities[i]->setX(move[1].as<int>());
					facilities[i]->setY(move[2].as<int>());
					if (move[3])
						facilities[i]->setBuildTime(move[3].as<int>());
				}
			}
		}

		Orvane::BaseView view;
		view.setSpriteSet(&fixture->sprites);
		view.setFonts(&fixture->font, &fixture->font, &fixture->language);
		view.setBase(base.get());
		// Gives -1 to 7, so negative and zero selectors are tried as well: a length of 18 gives
		// -1, 20 gives 1.
		view.setSelectorSize(static_cast<int>(size % 9) - 1);
		view.draw();
		// The same base 0 to 9 times over; a length divisible by 10 gives an empty list. The list
		// is declared before the strip because the strip is given its address.
		std::vector<Orvane::Base *> bases(size % 10, base.get());
		Orvane::MiniBaseView strip(128, 16, 0, 0);
		strip.setSpriteSet(&fixture->sprites);
		strip.setBases(&bases);
		// The selection may lie past the end of the list: a length of 21 gives one base and
		// selection 10.
		strip.setSelectedBase(size % 11);
		strip.draw();
		// Both loops run from -16 to 192 in steps of 16, which makes 196 positions, including some
		// with negative offsets.
		for (int y = -16; y < 208; y += 16)
		{
			for (int x = -16; x < 208; x += 16)
			{
				hover(view, x, view.getY() + y);
				view.getHoveredFacility();
				for (const std::string &type : fixture->rules->getBaseFacilitiesList())
				{
					const Orvane::RuleBaseFacility *rule = fixture->rules->getBaseFacility(type);
					// The queue test is asked only where the placement test has said yes.
					if (view.canPlace(rule))
						view.wouldQueue(rule);
				}
			}
			// Here y serves as the horizontal position, so the strip is hovered once for each row
			// of the outer loop.
			hover(strip, y, 3);
		}
		// Drawn again afterwards so that the view also shows the recomputed build times.
		view.recomputeQueue();
		view.draw();
		// Forgetting comes before the blink so that blinking is also tried with no facility
		// chosen.
		view.forgetFacility();
		view.blink();
	}
	catch (const Orvane::Exception &)
	{
	}
	catch (const YAML::Exception &)
	{
	}
	return 0;
}
