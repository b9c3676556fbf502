#pragma once
#include <string>
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class AlienBase;
class Campaign;
class Language;

/// The player's agents have located an alien base: a full-screen notice naming where it is,
/// whose OK centres the globe on it.
class AlienBaseState : public GeoscapeNoticeState
{
public:
	AlienBaseState(AlienBase *base, GeoscapeState *map);
	~AlienBaseState() override;

	/// The first country and the first region holding the point, translated: both through
	/// "STR_COUNTRIES_COMMA", the region alone, or "STR_UNKNOWN".
	static std::wstring locationText(Campaign &campaign, const Language &language, double lon, double lat);

	void onOk(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	Text *getMessage() const { return _txtMessage; }

private:
	AlienBase *_base;
	TextButton *_btnOk;
	Text *_txtMessage;
};

}
