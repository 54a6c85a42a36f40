// Load and unload hooks of the core library and its exported factories.
