#pragma once

namespace lidora::server {

class Api;

// Each group registers its paths under /api (photos: /storage) on the API.
void registerAuthRoutes(Api &api);
void registerCariRoutes(Api &api);
void registerStockRoutes(Api &api);
void registerMovementRoutes(Api &api);
void registerWorkOrderRoutes(Api &api);
void registerStorageRoutes(Api &api);

} // namespace lidora::server
