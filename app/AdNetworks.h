// The ad networks this game ships with, each a name of the network order and the factory that
// builds its adapter from the ad configuration. Kept here, where the game is put together, so
// the mediation in ads/ knows only the adapter contract.
#pragma once

/// Offers every shipped network to the mediation for this run (a before-load hook, so before
/// the mediation starts); a network a test has set for the run keeps the test's.
void OfferAdNetworks();
