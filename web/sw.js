// The page's service worker: the game's files are kept in a cache as they are fetched, and
// served from it first, so once loaded the game starts with no network; each load also asks
// the network for fresh copies for the next one.
const CACHE = 'pawstrike';

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(async (cache) => {
      // The page's options are in its query; it is one file whatever they say.
      const key = request.mode === 'navigate' ? new URL('./', self.location).href : request;
      const kept = await cache.match(key, { ignoreSearch: request.mode === 'navigate' });
      const fresh = fetch(request)
        .then((response) => {
          if (response.ok) cache.put(key, response.clone());
          return response;
        })
        .catch(() => undefined);
      if (kept) {
        event.waitUntil(fresh);
        return kept;
      }
      return (await fresh) || Response.error();
    }),
  );
});
