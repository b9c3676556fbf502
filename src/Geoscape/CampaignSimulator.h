#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "GeoscapeUpdates.h"
#include "InterceptionHost.h"
#include "NoticeSink.h"

namespace Orvane
{

class Campaign;
class Craft;
class LandMap;
class Language;
class Ruleset;
class Ufo;

/// A campaign run with no window, by a deterministic player: it launches the nearest ready,
/// armed craft at each detected UFO, fights every fight to its end on a clock of its own in
/// aggressive mode, sends home crafts that lost their UFO or finished a patrol, answers No to
/// landings, and OK to everything else. Days end at midnight of the campaign's clock, so a
/// run resumed from a save ticks exactly as one that never stopped.
class CampaignSimulator : public NoticeSink, public InterceptionHost
{
public:
	/// What happened since the counts were last cleared.
	struct Counts
	{
		int ufosSpawned = 0, ufosDetected = 0, ufosDowned = 0, fights = 0;
		/// The rating of the last month settled.
		int rating = 0;
		std::map<std::string, int> notices;
	};

	CampaignSimulator(const Ruleset &rules, const LandMap &land, const Language &language);
	~CampaignSimulator() override;
	CampaignSimulator(const CampaignSimulator &) = delete;
	CampaignSimulator &operator=(const CampaignSimulator &) = delete;

	/// A new campaign: the random generator seeded first, the first base placed at the point
	/// (radians) when one is given, and the first tick run.
	void start(uint64_t seed, const std::pair<double, double> *base = nullptr);
	/// Goes on with a campaign loaded from a save.
	void adopt(std::unique_ptr<Campaign> campaign);
	/// Runs to the next midnight; false once the campaign is lost.
	bool runDay();
	/// Runs days until the months have passed or the campaign is lost.
	bool runUntilMonths(int monthsPassed);

	Campaign &getCampaign() const { return *_campaign; }
	bool isLost() const { return _lost; }
	const Counts &getCounts() const { return _counts; }
	void clearCounts() { _counts = Counts(); }
	/// Automatic saves, written to the user folder as the world map writes them; off by default.
	void setAutosaves(bool on) { _autosaves = on; }

	void queueNotice(const Notice &notice) override;
	void dropNoticesNaming(const void *object) override;
	void resetTimeSpeed() override {}
	size_t getInterceptionCount() const override { return _fights.size(); }
	bool hasQueuedInterceptions() const override { return !_fights.empty(); }
	bool isZooming() const override { return false; }
	bool isInterceptionStarting() const override { return false; }
	bool queueInterception(Craft &craft, Ufo &ufo) override;
	void startInterceptions(double, double) override {}
	void closeInterceptionsOf(const void *object) override;
	void playMusic(const std::string &) override {}

private:
	const Ruleset &_rules;
	const LandMap &_land;
	const Language &_language;
	std::unique_ptr<Campaign> _campaign;
	std::unique_ptr<GeoscapeUpdates> _updates;
	std::vector<Notice> _notices;
	std::vector<std::pair<Craft *, Ufo *>> _fights;
	Counts _counts;
	/// The UFOs there were after the last chunk of the clock, to count the new ones.
	std::vector<const Ufo *> _knownUfos, _nowUfos;
	bool _autosaves = false;
	bool _lost = false;

	void attach();
	/// Answers the waiting notices and fights the waiting fights.
	void settle();
	void answer(const Notice &notice);
	void launchAt(Ufo &ufo);
	void fight(Craft &craft, Ufo &ufo);
	void countNewUfos();
};

}
