// InternetConnection: a connectivity test that also wakes whoever waits for the network.
// Reading IsExist with a reachable network calls every waiter (they stay registered), in the
// order added; with none reachable it answers false and calls nobody.
//
//   auto id = InternetConnection::AddOnInternetExist([] { RequestFeed(); });
//   if (!InternetConnection::IsExist()) ShowNoInternet();
#pragma once
#include "platform/callback.h"

class InternetConnection {
 public:
  using Id = engine::Multicast<>::Id;
  static Id AddOnInternetExist(std::function<void()> callback);
  static void RemoveOnInternetExist(Id id);
  static bool IsExist();
};
