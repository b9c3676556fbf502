#pragma once
#include <string>
#include "Engine/State.h"
#include "ScreenOrigin.h"

namespace Orvane
{

class Text;

/// Shows "loading" for ten frames, then reads the save into a new campaign, puts it in the
/// place of the current one and opens the world map on it, with the battle screen over it
/// when the save holds a battle. A save that does not load, its battle's terrain included,
/// leaves the game as it was.
class LoadGameState : public State
{
public:
	LoadGameState(ScreenOrigin origin, const std::string &fileName, const SDL_Color *palette);
	/// The quick load, of the quick save.
	LoadGameState(ScreenOrigin origin, const SDL_Color *palette);
	~LoadGameState() override;

	/// A quick load without a quick save closes at once.
	void init() override;
	void tick() override;

	const std::string &getFileName() const { return _fileName; }
	Text *getStatusText() const { return _txtStatus; }

private:
	int _frameCount = 0;
	ScreenOrigin _origin;
	Text *_txtStatus = nullptr;
	std::string _fileName;

	void load();
};

}
