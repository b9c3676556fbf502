#pragma once
#include <string>
#include "GeoscapeNoticeState.h"

namespace Orvane
{

/// The radars lost a UFO; it keeps a copy of the name, as the UFO may be gone.
class UfoLostState : public GeoscapeNoticeState
{
public:
	explicit UfoLostState(const std::wstring &name);
	~UfoLostState() override;

	TextButton *getOkButton() const { return _btnOk; }
	Text *getMessage() const { return _txtTitle; }

private:
	std::wstring _name;
	TextButton *_btnOk;
	Text *_txtTitle;
};

}
