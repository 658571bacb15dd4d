// Boost.JSON's compiled part, built into this project for Windows (see BoostJson.cmake).
#include <boost/json/src.hpp>
