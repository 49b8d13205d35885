"""The Dask cluster a batch runs on: a quiet local one bound to 127.0.0.1,
or an existing one reached within a stated time."""

import contextlib
import logging
import signal


class ClusterProblem(Exception):
    """A scheduler that cannot be reached (exit code 1)."""


@contextlib.contextmanager
def _interrupts_held():
    """Worker processes started meanwhile ignore SIGINT (exec keeps an
    ignored signal ignored), so a Ctrl-C on the terminal reaches only the
    batch, which then shuts them down. SIGINT is blocked meanwhile, which
    keeps one sent now pending for the batch instead of lost."""
    previous_mask = signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGINT})
    previous_handler = signal.signal(signal.SIGINT, signal.SIG_IGN)
    try:
        yield
    finally:
        signal.signal(signal.SIGINT, previous_handler)
        signal.pthread_sigmask(signal.SIG_SETMASK, previous_mask)


def local_client(workers):
    """A client of a new local cluster of WORKERS processes (None: one per
    core), every socket on 127.0.0.1, its logs silenced below errors."""
    from distributed import Client, LocalCluster

    logging.getLogger("distributed").setLevel(logging.ERROR)
    with _interrupts_held():
        cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                               dashboard_address=None, worker_dashboard_address="127.0.0.1:0",
                               scheduler_kwargs={"dashboard_address": "127.0.0.1:0"},
                               silence_logs=logging.ERROR)
        return Client(cluster), cluster


def remote_client(address, timeout):
    """A client of the scheduler at ADDRESS; ClusterProblem when it does not
    answer within TIMEOUT seconds."""
    from distributed import Client

    try:
        return Client(address, timeout=timeout), None
    except (OSError, TimeoutError, ValueError) as error:
        raise ClusterProblem(f"cannot reach the scheduler at {address} within {timeout:g} s: "
                             f"{' '.join(str(error).split())}") from None


def close(client, cluster):
    """Closes the client and any local cluster, quietly."""
    logging.getLogger("distributed").setLevel(logging.CRITICAL)
    with contextlib.suppress(Exception):
        client.close()
    if cluster is not None:
        with contextlib.suppress(Exception):
            cluster.close()
