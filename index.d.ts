/** A configuration text together with the path of the file it came from. */
export interface ConfigFile {
  /** The configuration as TOML text. */
  content: string;
  /** The file the text came from; it is never opened. */
  path: string;
}

export interface Options {
  /**
   * `false` for the defaults, a configuration TOML text, or a `ConfigFile`.
   * Absent: the configuration is searched from the document's directory
   * (`.varno.toml`, `varno.toml`, `.config/varno.toml`, `pyproject.toml`
   * `[tool.varno]`, then the user and system files).
   */
  config?: false | string | ConfigFile;
  /**
   * Merged over the configuration's JSON form: objects member by member, any
   * other value replaces what it meets. At most 128 levels and 1,000,000 values.
   */
  overrideConfig?: unknown;
}

/** A place in the document; both count from 0, columns in grapheme clusters. */
export interface Position {
  line: number;
  column: number;
}

export interface Range {
  start: Position;
  end: Position;
}

export interface Diagnostic {
  level: 'error' | 'warning';
  /** Kebab-case code, for example "invalid-key". */
  code: string;
  message: string;
  range: Range;
  sourceFile: string | null;
}

export interface LintResult {
  diagnostics: Diagnostic[];
}

export interface FormatResult {
  /** The parse errors when the document does not parse; else empty. */
  diagnostics: Diagnostic[];
  /** The formatted text; absent when the document does not parse. */
  formatted?: string;
}

/**
 * Errors thrown by the functions, or rejecting their Promises, carry a `code`:
 * "GenericFailure" for a failed request (a configuration that does not read),
 * "InvalidArg" for options that cannot be read, "StringExpected" for a source
 * text or path that is not a string.
 */
export interface VarnoError extends Error {
  code: string;
}

export function lint(source: string, path: string, options?: Options | null): Promise<LintResult>;
export function format(source: string, path: string, options?: Options | null): Promise<FormatResult>;
export function lintSync(source: string, path: string, options?: Options | null): LintResult;
export function formatSync(source: string, path: string, options?: Options | null): FormatResult;
/** The module's version, for example "0.1.0". */
export function version(): string;
