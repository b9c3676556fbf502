#pragma once
#include "ListGamesState.h"

namespace Orvane
{

/// The load list: every save, the quick and automatic ones first; a left click loads the save,
/// after a question when it was made with rule sets that are not active now.
class ListLoadState : public ListGamesState
{
public:
	explicit ListLoadState(ScreenOrigin origin);

	void onRowPress(InputEvent *action) override;
};

}
