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
 * The `code` of a thrown or rejected error: the name of the Node-API status
 * that stopped the call. "GenericFailure" is a failed request (a configuration
 * that does not read, a formatted text too large for a string, an internal
 * failure); "InvalidArg" is options that cannot be read; "StringExpected" is a
 * source text or path that is not a string; "PendingException" is a getter or
 * Proxy trap in the options that threw. The others come from the host when it
 * fails a call the module makes (for example "QueueFull" or "Closing" while
 * the environment shuts down).
 */
export type VarnoErrorCode =
  | 'InvalidArg'
  | 'ObjectExpected'
  | 'StringExpected'
  | 'NameExpected'
  | 'FunctionExpected'
  | 'NumberExpected'
  | 'BooleanExpected'
  | 'ArrayExpected'
  | 'GenericFailure'
  | 'PendingException'
  | 'Cancelled'
  | 'EscapeCalledTwice'
  | 'HandleScopeMismatch'
  | 'CallbackScopeMismatch'
  | 'QueueFull'
  | 'Closing'
  | 'BigintExpected'
  | 'DateExpected'
  | 'ArrayBufferExpected'
  | 'DetachableArraybufferExpected'
  | 'WouldDeadlock'
  | 'NoExternalBuffersAllowed'
  | 'CannotRunJs';

/** Errors thrown by the functions, or rejecting their Promises. */
export interface VarnoError extends Error {
  code: VarnoErrorCode;
}

export function lint(source: string, path: string, options?: Options | null): Promise<LintResult>;
export function format(source: string, path: string, options?: Options | null): Promise<FormatResult>;
export function lintSync(source: string, path: string, options?: Options | null): LintResult;
export function formatSync(source: string, path: string, options?: Options | null): FormatResult;
/** The module's version, for example "0.1.0". */
export function version(): string;
