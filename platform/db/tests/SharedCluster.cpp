/*
 * Starts the cluster inside a static's initializer, so a Start that throws is tried again on the
 * next call.
 */
#include "SharedCluster.h"

#include <memory>

namespace dbtest {

PostgresCluster& SharedCluster() {
  static std::unique_ptr<PostgresCluster> cluster = [] {
    auto c = std::make_unique<PostgresCluster>();
    c->Start();
    return c;
  }();
  return *cluster;
}

}  // namespace dbtest
