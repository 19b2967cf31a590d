// The ads of "GameScene": the ad broker and the three network adapters it serves ads through,
// with the scene values of each (ads on or off, the interstitial frequency, unit and game ids,
// test modes) as settings.
#pragma once

namespace paw {

class ADManagerForThisGame;
class Shop;
class UIManager;

/// Declares the ads' settings ("ADManager.*", "NewAdmob.*", "OrvoVexaAds.*", ...).
void DeclareGameAdSettings();

/// Builds the adapters and the broker, which holds `ui` and `shop`. Ads are off when the
/// settings say so, and in a build without any ad network SDK, where the free offers are free.
ADManagerForThisGame& BuildGameAds(UIManager& ui, Shop& shop);

}  // namespace paw
