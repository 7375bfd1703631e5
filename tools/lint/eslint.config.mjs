// ESLint's configuration for the tree's JavaScript, run from the top of the tree by
// scripts/checkers.sh (eslint --config tools/lint/eslint.config.mjs): the page's modules and
// service worker, the page's sound engine, and the tests' and scripts' modules under node.
// The C++ front end's own JavaScript (EM_JS) is not here: it is C++ to every tool.
import js from "@eslint/js";
import globals from "globals";

export default [
    {
        ignores: ["build*/**", "**/node_modules/**"],
    },
    js.configs.recommended,
    {
        files: ["**/*.js", "**/*.mjs"],
        languageOptions: {
            ecmaVersion: 2022,
            sourceType: "module",
        },
        linterOptions: {
            reportUnusedDisableDirectives: "error",
        },
        rules: {
            // Faults the recommended set lets by: a loose comparison's conversions, a name used
            // before the line that declares it, an expression whose value is dropped.
            eqeqeq: ["error", "always", { null: "ignore" }],
            "no-use-before-define": ["error", { functions: false, classes: true, variables: true }],
            "no-unused-expressions": "error",
            "no-var": "error",
            "prefer-const": "error",
            "no-unused-vars": ["error", { caughtErrors: "none" }],
        },
    },
    {
        // What runs in the page: its modules and the sound engine the program drives.
        files: ["web/site/js/**/*.js", "platform/sound/web/**/*.js"],
        languageOptions: { globals: { ...globals.browser } },
    },
    {
        // The page's first script, classic and in the oldest syntax on purpose: it must run
        // where the modules never will, to say why the game cannot.
        files: ["web/site/js/check.js"],
        // Every browser that has WebAssembly has typed arrays, whatever syntax it reads.
        languageOptions: { ecmaVersion: 5, sourceType: "script", globals: { Uint8Array: "readonly" } },
        rules: { "no-var": "off" },
    },
    {
        files: ["web/site/sw.js"],
        languageOptions: { globals: { ...globals.serviceworker } },
    },
    {
        // Under node: the tests, their drivers and the build's scripts.
        files: ["tests/**/*.js", "tests/**/*.mjs", "scripts/**/*.mjs", "tools/**/*.mjs"],
        languageOptions: { globals: { ...globals.node } },
    },
    {
        // The browser tests hand functions to the page (executeScript, evaluate), which run
        // there, with the page's globals.
        files: ["tests/web/**/*.js"],
        languageOptions: { globals: { ...globals.node, ...globals.browser } },
    },
];
