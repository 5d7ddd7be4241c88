// The application's routes start at "/", wherever this page was served from; runs before the router exists.
history.replaceState(null, "", "/" + location.search);
