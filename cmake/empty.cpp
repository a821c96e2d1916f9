// Placeholder translation unit for a module without sources of its own.
