// The utility framework: singleton kinds and routine helpers (headers in this folder).
