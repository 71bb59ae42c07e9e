// The test programs' PostgreSQL cluster: one per program, started on first use and
// stopped at exit.
#pragma once

#include "db/PostgresCluster.h"

namespace dbtest {

using PostgresCluster = db::PostgresCluster;

PostgresCluster& SharedCluster();

}  // namespace dbtest
