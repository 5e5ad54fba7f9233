package norvane.mod;

import java.lang.instrument.Instrumentation;
import norvane.health.HealthWriter;

/**
 * Stand-in for the Forge 1.8.9 mod: it records its start in health-forge.json like the real
 * mod does. Building the real mod needs Forge's own toolchain; this jar keeps the app's side of
 * the chain (install, upkeep, setup test) testable. It can be started as an agent, or a loader
 * can call init().
 */
public final class NorvaneMod {
    private NorvaneMod() {}

    public static void init() {
        HealthWriter.recordStart(NorvaneMod.class, "health-forge.json");
    }

    public static void premain(String options, Instrumentation instrumentation) {
        init();
    }
}
