#pragma once
#include <string>
#include "Engine/State.h"
#include "ScreenOrigin.h"

namespace Orvane
{

class Text;

/// The kind of save the saving screen makes, which picks its file and what follows it.
enum class SaveKind
{
	Named = 0,
	Quick = 1,
	AutoWorldMap = 2,
	AutoBattle = 3,
	Ironman = 4,
	IronmanToMainMenu = 5
};

/// Shows "saving" for ten frames, then writes the campaign beside its save file and moves the
/// copy over it, so an interrupted write never leaves a half-written save.
class SaveGameState : public State
{
public:
	/// A save under the name chosen in the save list.
	SaveGameState(ScreenOrigin origin, const std::string &fileName, const SDL_Color *palette);
	/// The quick, automatic and ironman saves, whose files follow from the kind.
	SaveGameState(ScreenOrigin origin, SaveKind kind, const SDL_Color *palette);
	~SaveGameState() override;

	void tick() override;

	const std::string &getFileName() const { return _fileName; }
	SaveKind getSaveKind() const { return _saveKind; }
	Text *getStatusText() const { return _txtStatus; }

private:
	int _frameCount = 0;
	ScreenOrigin _origin;
	Text *_txtStatus = nullptr;
	std::string _fileName;
	SaveKind _saveKind;

	/// Writes the campaign to the backup name and moves it over the save.
	void write();
};

}
