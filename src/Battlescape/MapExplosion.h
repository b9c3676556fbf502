#pragma once
#include "Position.h"

namespace Orvane
{

/// One explosion sprite in the map view's list: where it is drawn (in voxels), the frame it
/// started from and the frame it shows. The explosion state makes, advances and deletes it;
/// a negative current frame means it has not appeared yet.
class MapExplosion
{
public:
	MapExplosion(const Position &voxel, int startFrame, bool big, bool hit)
		: _position(voxel), _startFrame(startFrame), _currentFrame(startFrame), _big(big), _hit(hit)
	{
	}

	/// One frame on; true when the sprite has finished: a melee-hit sprite at frame 4, an
	/// area sprite at frame 8, any other ten frames after its start.
	bool animate()
	{
		++_currentFrame;
		return (_hit && _currentFrame == 4) || (_big && _currentFrame == 8)
			|| (!_big && _currentFrame == _startFrame + 10);
	}

	const Position &getPosition() const { return _position; }
	int getStartFrame() const { return _startFrame; }
	int getCurrentFrame() const { return _currentFrame; }
	/// An area-explosion sprite.
	bool isBig() const { return _big; }
	/// A melee-hit sprite.
	bool isHit() const { return _hit; }

private:
	Position _position;
	int _startFrame, _currentFrame;
	bool _big, _hit;
};

}
